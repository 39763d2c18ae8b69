#include "app/Categories.h"

namespace kavelor::app {

namespace {

// Texts are Windows-1252 bytes, as the engine holds them.
const std::vector<TCategoryColumn> kBiochemistryColumns = {
    {"EXAMEN", "Examen", 300}, {"HOMMES1", "Dosage sanguin", 147}, {"HOMMES2", "Dosage urinaire", 147}};
const std::vector<TCategoryColumn> kHaemostasisColumns = {
    {"EXAMEN", "Examen", 300}, {"EQUIVALENT", "Equivalence", 147}, {"HOMMES1", "Dosage sanguin", 147}};

}  // namespace

const std::array<TCategory, 8>& Categories() {
    static const std::array<TCategory, 8> categories = {{
        {"Biochimie", "Biochimie       ", kBiochemistryColumns},
        {"Canc\xE9rologie", "Canc\xE9rologie  ", kBiochemistryColumns},
        {"H\xE9matologie", "H\xE9matologie   ",
         {{"EXAMEN", "Examen", 188}, {"HOMMES1", "Hommes", 135}, {"FEMMES1", "Femmes", 135},
          {"ENFANTS1", "Enfants", 135}}},
        {"H\xE9mostase", "H\xE9mostase    ", kHaemostasisColumns},
        {"Hormonologie", "Hormonologie ", kBiochemistryColumns},
        {"Immunologie", "Immunologie ", kHaemostasisColumns},
        {"M\xE9" "dicaments", "M\xE9" "dicaments ",
         {{"EXAMEN", "Examen", 300}, {"EQUIVALENT", "Equivalence", 147},
          {"HOMMES1", "Zone th\xE9rapeutique ", 147}}},
        {"Vitamines", "Vitamines       ",
         {{"EXAMEN", "Examen", 152}, {"EQUIVALENT", "Equivalence", 147},
          {"HOMMES1", "Dosage sanguin", 147}, {"HOMMES2", "Dosage urinaire", 147}}},
    }};
    return categories;
}

std::string CategoryFilter(const char* value) { return std::string("ORIGINE ='") + value + "'"; }

}  // namespace kavelor::app
