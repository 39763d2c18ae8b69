#include "annex/FixedTables.h"

namespace kavelor::annex {

namespace {

// Row 0 is the title row; the cells are written as the tables have always been printed, blanks
// at the end of a cell included.
const std::vector<TFixedRow> kHlaAntigens = {
    {"Maladies", "Système HLA"},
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
};

const std::vector<TFixedRow> kAutoimmuneDiseases = {
    {"Maladies", "Antigènes immuns"},
    {"Anémie de BIERMER", "Facteur Intrinsèque de CASTLE"},
    {"Anémie hémolytique autoimmune", "Globules rouges"},
    {"Cirrhose biliaire primitive", "Mitochondries , muscle , ribosomes"},
    {"Dermatomyosite", "Immunoglobulines G , noyaux"},
    {"Hépatite chronique active", "Muscle lisse , noyaux"},
    {"Lupus discoïde", "Immunoglobulines G , noyaux"},
    {"Lupus értythémateux disséminé (1)", "ADN , Facteur VIII , histones , noyaux"},
    {"Lupus értythémateux disséminé (2)",
     "Immunoglobulines G, hématies , lymphocytes , plaquettes"},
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
};

const std::vector<TFixedRow> kTumourMarkers = {
    {"Organes", "Principaux marqueurs"},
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

}  // namespace

const TFixedTable& HlaAntigensTable() {
    static const TFixedTable table{
        " Antigènes leucocytaires", {256, 239}, kHlaAntigens, "Antigènes leucocytaires.rtf"};
    return table;
}

const TFixedTable& AutoimmuneDiseasesTable() {
    static const TFixedTable table{
        " Maladies autoimmunes", {208, 287}, kAutoimmuneDiseases, "Maladies autoimmunes.rtf"};
    return table;
}

const TFixedTable& TumourMarkersTable() {
    static const TFixedTable table{
        " Marqueurs tumoraux", {196, 299}, kTumourMarkers, "Marqueurs tumoraux.rtf"};
    return table;
}

}  // namespace kavelor::annex
