// The annex tables and texts the report pictures of the documentation are made from: the rows
// and lines the annex windows hand to their reports.
#pragma once
#include <utility>
#include <vector>

namespace sample {

// Rows 1 to 28 of the window's grid (row 0 holds the column titles); empty rows print blank.
inline const std::vector<std::pair<const char*, const char*>> kHlaRows = {
    {"Arthrites réactionnelles post-infectieuses", "B27"},
    {"Dermatite herpétiforme", "B8 , Dw3"},
    {"Diabète sucré juvénile insulinodépendant", "B8 , B15 , B18 , Cw3 , Dw3"},
    {"Hémochromatose idiopathique ", "A3 , B14 , Dw2"},
    {"Hépatite chronique active non HBs", "B8 , Dw3"},
    {"Hyperthyroïdie de BASEDOW", "B8 , Dw3"},
    {"Maladie coeliaque", "B8 , Dw3"},
    {"Maladie de BEHCET", "B5"},
    {"Myasthénie", "B8 , Dw3"},
    {"Pelvispondylite rhumatismale ", "B27"},
    {"Polyarthrite rhumatoïde", "Dw4 , DRw4"},
    {"Polyarthrite rhumatoïde juvénile", "Dw3"},
    {"Psoriasis vulgaris", "B13 , B17 , Cw6"},
    {"Rhumatisme axial des entéropathies", "B27"},
    {"Rhumatisme psoriasique central ", "B13 , B27 , Bw38"},
    {"Rhumatisme psoriasique périphérique", "B13 , B17 , Bw38"},
    {"Sclérose en plaques", "A3 , B7 , Dw2 , DRw2"},
    {"Syndrome de FIESSINGER LEROY REITER", "B27"},
    {"Syndrome de GOUGEROT SJOGREN ", "B8 , Dw3"},
    {"Thyroïdite subaiguë de De QUERVAIN", "B35"},
    {"Uvéites antérieures aiguës", "B27"},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
};

// Rows 1 to 28 of the window's grid (row 0 holds the column titles); empty rows print blank.
inline const std::vector<std::pair<const char*, const char*>> kAutoimmuneRows = {
    {"Anémie de BIERMER", "Facteur Intrinsèque de CASTLE"},
    {"Anémie hémolytique autoimmune", "Globules rouges"},
    {"Cirrhose biliaire primitive", "Mitochondries , muscle , ribosomes"},
    {"Dermatomyosite", "Immunoglobulines G , noyaux"},
    {"Hépatite chronique active", "Muscle lisse , noyaux"},
    {"Lupus discoïde", "Immunoglobulines G , noyaux"},
    {"Lupus értythémateux disséminé (1)", "ADN , Facteur VIII , histones , noyaux"},
    {"Lupus értythémateux disséminé (2)", "Immunoglobulines G, hématies , lymphocytes , plaquettes"},
    {"Maladie d' ADDISON", "Surrénales , ovaires , testicules"},
    {"Myxoedème idiopathique", "Thyrocytes , microsome , thyroglobuline"},
    {"Pemphigus", "desmosomes de la peau"},
    {"Polyarthrite rhumatoïde", "Immunoglobulines G , lymphocytes , noyaux"},
    {"Purpura thrombopénique idiopathique", "Plaquettes"},
    {"Rectocolite ulcérohémorragique", "Colôn , muscle lisse"},
    {"Sclérodermie", "Immunoglobulines G , noyaux"},
    {"Syndrome de GOODPASTURE", "Membrane basale glomérulaire"},
    {"Syndrome de GOUGEROT SJOGREN", "Immunoglobulines G , mitochondries , noyaux , thyroïde"},
    {"Thyroïdite de HASHIMOTO", "Thyrocytes , microsome , thyroglobuline"},
    {"Uvéite phacogénique ", "Cristallin"},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
};

// Rows 1 to 28 of the window's grid (row 0 holds the column titles); empty rows print blank.
inline const std::vector<std::pair<const char*, const char*>> kTumourRows = {
    {"Anus", "SCC"},
    {"Colôn", "ACE , CA 19 - 9 , CA 50 , TPA"},
    {"Col utérin ", "SCC"},
    {"Endomètre", "ACE , CA 19 - 9 , CA 50"},
    {"Estomac", "ACE , CA 19 - 9 , CA 50 , CA 72 - 4 , TPA"},
    {"Foie ( primitif )", "Alpha foetoprotéine , Décarboxyprothrombine"},
    {"Foie ( secondaire )", "ACE , CA 19 - 9"},
    {"Intestin grêle", "HIA , NSE ( carcinoïdes )"},
    {"Moëlle osseuse", "Béta 2 microglobuline , Immunoglobulines"},
    {"Neuroblastome", "NSE , VMA"},
    {"Oesophage", "ACE , SCC"},
    {"ORL", "SCC ( pharynx )"},
    {"Ovaires", "ACE , CA 50 , CA 125 , TATI"},
    {"Pancréas", "CA 19 - 9 , CA 50 , CA 72 - 4"},
    {"Phéochromocytome", "Catécholamines"},
    {"Placenta", "ACE , Béta HCG"},
    {"Plèvre", "Acide hyaluronique"},
    {"Poumons", "ACE , NSE , SCC , TPA"},
    {"Prostate", "CA 50 , PSA"},
    {"Rectum", "ACE , CA 19 - 9 , CA 50 , CA 72 - 4"},
    {"Sein", "CA 15 - 3 , Récepteurs hormonaux"},
    {"Syndrome lymphoprolifératif", "ACE , Béta 2 microglobuline , TPA"},
    {"Système nerveux", "NSA"},
    {"Testicule ", "AFP , Alpha foetoprotéine , Béta HCG"},
    {"Thyroïde", "ACE , Calcitonine , NSE"},
    {"Utérus", "ACE , CA 19 - 9 , SCC"},
    {"Vessie", "ACE , TPA"},
    {"Voies biliaires", "CA 19 - 9 , CA 50 , CA 72 - 4"},
};

// The dosage methods text, one line each.
inline const std::vector<const char*> kDosageMethodLines = {
    "Automates de groupes sanguins",
    "Culture mixte de lymphocytes",
    "Dépistage des anticorps antinucléaires",
    "Dépistage des anti phospholipides",
    "Dosage des cytokines",
    "Dosage des fractions du complément C3 , C4 et C1q",
    "Dosage des immunoglobulines A , G et M",
    "Dosage des immunoglobulines E spécifiques",
    "Dosage des immunoglobulines E totales",
    "Dosage des immunoglobulines totales                                                 ",
    "",
    "Electrophorèse des lipoprotéines sériques",
    "Electrophorèse des protéines sériques",
    "Epreuve de compatibilité croisée",
    "Epreuve de compatibilité transfusionnelle au laboratoire",
    "Etude des immunoglobulines",
    "Etude des sous populations lymphocytaires par cytométrie en flux",
    "Etude du complément sérique",
    "Etude du profil cytokinique Th1, Th2",
    "",
    "Exploration de l' auto-immunité",
    "Exploration fonctionnelles des lymphocytes",
    "Groupage HLA sérologique classe I ",
    "Groupage HLA par biologie moléculaire classe II",
    "Groupages sanguins érythocytaires , plaquettaires et leucocytaires",
    "Identification des sous populations lymphocytaires",
    "",
    "Immunochimie",
    "Immunoélectrophorèse",
    "Immunofixation ",
    "Immunofluorescence directe et indirecte",
    "",
    "Immunofluorescence sur plaquettes sur granulocytes",
    "Immunohématologie",
    "Immunohémolyse",
    "Immunonéphélémétrie",
    "Immunoprécipitation   ",
    "Immunoturbidimétrie",
    "",
    "Méthodes de caractérisation et titrage de l' ADN",
    "Méthodes de caractérisation et titrage des antigènes nucléaires solubles",
    "Méthodes de préparations cellulaires",
    "Méthodes en gel",
    "Méthodes immunoenzymatiques",
    "Micro méthodes phase solide en plaque",
    "Numération des lymphocytes CD3 , CD4 , CD8 , CD16 , CD19 , CD45 ",
    "Pratique de cultures cellulaires",
    "",
    "Réactions de fixation du complément",
    "Recherche d' alloanticorps anti érythrocytaires",
    "Recherche d'alloanticorps anti plaquettaires",
    "Recherche d' anticorps anti HLA classe I et II",
    "Recherche d' anticorps anti nucléaires",
    "Recherche d' anticorps anti tissus , anti estomac , anti muscle lisse",
    "Reccherche d' anticorps anti mitochondries",
    "Recherche d' autoanticorps anti érythrocytaires",
    "Recherche d' autoanticorps anti plaquettaires",
    "",
    "Recherche de chaînes légères dans le sérum et les urines",
    "Recherche de facteur rhumatoïde",
    "Recherche d' une intolérance au gluten",
    "Recherche et caractérisation d' une cryoglobuline",
    "Recherche et caractérisation d' une immunoglobuline monoclonale         ",
    "",
    "Technique de MAIPA",
    "Techniques d' agglutination",
    "Techniques d' hémagglutination",
    "Techniques de dosages allergologiques RIST et RAST       ",
    "Techniques de stimulation par des mitogènes",
    "Techniques de stimulation par des antigènes rappels ",
    "Techniques d' Histocompatibilité",
    "Test au latex et de Waaler Rose",
    "",
    "Titrage du complément hémolytique CH 50                 ",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

}  // namespace sample

namespace sample {

// The themes of the medical references text with their titles (the bodies come with the window).
inline const char* const kReferencesText =
    "Thème 5\nRecherche d' HCG chez la femme enceinte \n\n"
    "Thème 6\nExamens biologiques systématiques \n\n"
    "Thème 7\nSurveillance biologique de la contraception orale \n\n"
    "Thème 8\nSurveillance dans le diabète sucré non insulino-dépendant \n\n"
    "Thème 13\nPrescription des hormones thyroïdiennes chez l' adulte \n\n"
    "Thème 15\nPrise en charge des hypercholestérolémies de l' adulte \n\n"
    "Thème 16\nDosage du magnésium sérique ou globulaire \n\n"
    "Thème 17\nPrescription des marqueurs tumoraux \n\n"
    "Thème 18\nPrescription des examens préopératoires \n\n"
    "Thème 52\nSurveillance des anémies par carence martiale \n\n"
    "Thème 56\nSérologie de l' hépatite virale \n\n"
    "Thème 59\nSurveilance biologique de la femme enceinte \n";

}  // namespace sample
