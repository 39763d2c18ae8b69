#include "app/Categories.h"

namespace kavelor::app {

using kavelor::reference::kCategoryValues;

namespace {

// Texts are Windows-1252 bytes, as the engine holds them.
const std::vector<TCategoryColumn> kBiochemistryColumns = {{"EXAMEN", "Examen", 300},
                                                           {"HOMMES1", "Dosage sanguin", 147},
                                                           {"HOMMES2", "Dosage urinaire", 147}};
const std::vector<TCategoryColumn> kHaemostasisColumns = {{"EXAMEN", "Examen", 300},
                                                          {"EQUIVALENT", "Equivalence", 147},
                                                          {"HOMMES1", "Dosage sanguin", 147}};

}  // namespace

const std::array<TCategory, 8>& Categories() {
    static const std::array<TCategory, 8> categories = {{
        {kCategoryValues[0], "Biochimie       ", kBiochemistryColumns},
        {kCategoryValues[1], "Canc\xE9rologie  ", kBiochemistryColumns},
        {kCategoryValues[2],
         "H\xE9matologie   ",
         {{"EXAMEN", "Examen", 188},
          {"HOMMES1", "Hommes", 135},
          {"FEMMES1", "Femmes", 135},
          {"ENFANTS1", "Enfants", 135}}},
        {kCategoryValues[3], "H\xE9mostase    ", kHaemostasisColumns},
        {kCategoryValues[4], "Hormonologie ", kBiochemistryColumns},
        {kCategoryValues[5], "Immunologie ", kHaemostasisColumns},
        {kCategoryValues[6],
         "M\xE9"
         "dicaments ",
         {{"EXAMEN", "Examen", 300},
          {"EQUIVALENT", "Equivalence", 147},
          {"HOMMES1", "Zone th\xE9rapeutique ", 147}}},
        {kCategoryValues[7],
         "Vitamines       ",
         {{"EXAMEN", "Examen", 152},
          {"EQUIVALENT", "Equivalence", 147},
          {"HOMMES1", "Dosage sanguin", 147},
          {"HOMMES2", "Dosage urinaire", 147}}},
    }};
    return categories;
}

}  // namespace kavelor::app
