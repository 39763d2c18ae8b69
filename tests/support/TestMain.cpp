// main() of every test program: HOME points at a fresh temporary folder for the whole run, so no
// test can reach a real data folder ($HOME/Kavelor/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TempDir.h"

int main(int argc, char** argv) {
    kavelor::test::TempDir home;
    setenv("HOME", home.path().c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
