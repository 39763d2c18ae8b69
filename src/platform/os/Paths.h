#pragma once
// Where the program keeps its files.
#include <string>

namespace kavelor::os {

// The data folder, with a trailing separator: $HOME/Kavelor/ (C:\Kavelor\ on Windows). Every file
// name of the program that the user did not choose is built from it.
std::string DataFolder();

// The folder of the running executable, with a trailing separator.
std::string ExecutableFolder();

// The process's current folder, with a trailing separator.
std::string CurrentFolder();

}  // namespace kavelor::os
