#include "app/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTabBar>
#include <QTabWidget>

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/Categories.h"
#include "dataset/ReferenceTable.h"
#include "platform/os/File.h"
#include "platform/os/Paths.h"
#include "platform/ui/AnsiText.h"
#include "platform/ui/PrintDBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/GradientPanel.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/MenuItems.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"
#include "records/EditForms.h"
#include "records/SearchForm.h"
#include "records/ViewForm.h"

using kavelor::ui::PictureId;
using kavelor::ui::TDialogs;
using kavelor::ui::TKeyUse;
using kavelor::ui::Picture;
using kavelor::ui::toQString;

namespace {

// Light orange background of every grid's second column.
const QColor kSecondColumnColor(255, 196, 136);

// The questions and results of the commands, trailing blanks included.
const QString kAskDelete = QStringLiteral("Voulez-vous supprimer cet enregistrement ?         ");
const QString kAskQuit = QStringLiteral("Voulez-vous vraiment quitter le programme ?         ");
const QString kAskRefresh = QStringLiteral("Rafraîchir le contenu de la table ?                 ");
const QString kAskClear = QStringLiteral("Effacer le contenu du fichier Kavelor ?         ");
const QString kAskEmpty = QStringLiteral("Voulez-vous vraiment vider toute la table ?         ");
const QString kBackupTitle = QStringLiteral("Choisissez le dossier de sauvegarde");
const QString kBackupDone = QStringLiteral("Le fichier Kavelor a été copié sur ");

// The tab control's tabs are as wide as their captions with a small margin, as the window
// system the layout was made for draws them, so the eight Categories fit side by side.
class TCompactTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace) return 8;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

TForm3::TForm3(QWidget* parent) : QMainWindow(parent), Dbf1("Dbf1"), DataSource1("DataSource1") {
    setObjectName("Form3");
    setWindowTitle(QStringLiteral(" KAVELOR (Version 2.1)"));
    setWindowIcon(Picture(PictureId::Application));
    setFont(kavelor::ui::DefaultWindowFont());
    kavelor::reference::Configure(Dbf1, kavelor::os::DataFolder() + "Kavelor.dbf");
    DataSource1.SetDataSet(&Dbf1);
    BuildMenus();
    BuildClient();
    BuildContextMenu();
    // Fixed size: the client area below the menu bar is 792 x 546.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    kavelor::ui::CenterOnScreen(this);
    FormCreate();
    PrintDBGrids[0]->setFocus();
}

TForm3::~TForm3() {
    // The grids unlink from the data source before the data set closes.
    for (auto* grid : PrintDBGrids)
        if (grid) grid->SetDataSource(nullptr);
    try {
        Dbf1.Close();
    } catch (...) {
    }
}

void TForm3::SetRecordDialogs(TForm1* newRecord, TForm6* modify, TForm9* view, TForm10* search) {
    form1_ = newRecord;
    form6_ = modify;
    form9_ = view;
    form10_ = search;
}

// ---------------------------------------------------------------------------------------------
// Layout

void TForm3::BuildClient() {
    auto* client = new QWidget(this);
    client->setObjectName("Client");
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    auto* strip = new QWidget(client);
    strip->setObjectName("ToolBar1");
    strip->setGeometry(0, 0, kClientWidth, 25);
    BuildToolbar(strip);

    auto* panel = new kavelor::ui::TGradientPanel(client);
    panel->setObjectName("Panel1");
    panel->setGeometry(8, 30, 129, 490);
    panel->setPicture(kavelor::ui::PicturePixmap(PictureId::ProductNameVertical, QSize(129, 490),
                                                 devicePixelRatioF()));

    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(144, 30, 640, 490);
    auto* tabStyle = new TCompactTabStyle;
    tabStyle->setParent(PageControl1);
    PageControl1->tabBar()->setStyle(tabStyle);
    const auto& categories = kavelor::app::Categories();
    for (int k = 0; k < 8; ++k) {
        auto* page = new QWidget;
        page->setObjectName(QString("TabSheet%1").arg(k + 1));
        auto* grid = new kavelor::ui::TPrintDBGrid(page);
        grid->setObjectName(QString("PrintDBGrid%1").arg(k + 1));
        grid->setGeometry(1, 7, 630, 454);
        std::vector<kavelor::ui::TColumn> columns;
        for (size_t c = 0; c < categories[k].columns.size(); ++c) {
            const auto& col = categories[k].columns[c];
            kavelor::ui::TColumn column;
            column.FieldName = col.field;
            column.Title = toQString(col.title);
            column.Width = col.width;
            if (c == 1) column.Color = kSecondColumnColor;
            columns.push_back(column);
        }
        grid->SetColumns(std::move(columns));
        grid->SetTitleFont(kavelor::ui::WindowsFont("MS Sans Serif", 8));
        grid->SetDataSource(&DataSource1);
        connect(grid, &kavelor::ui::TDBGrid::doubleClicked, this, &TForm3::SpeedButton16Click);
        PrintDBGrids[k] = grid;
        PageControl1->addTab(page, toQString(categories[k].tabCaption));
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

    EStatusBar1 = new kavelor::ui::TStatusBar(client);
    EStatusBar1->setObjectName("EStatusBar1");
    EStatusBar1->setGeometry(0, kClientHeight - kavelor::ui::TStatusBar::kHeight, kClientWidth,
                             kavelor::ui::TStatusBar::kHeight);
}

QAction* TForm3::Action(const char* objectName) const {
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

void TForm3::BuildMenus() {
    using kavelor::ui::AddMenuItem;
    using kavelor::ui::AddSubmenu;
    QMenuBar* bar = menuBar();
    auto item = [this](QMenu* menu, const char* name, const QString& caption, PictureId picture,
                       const QKeySequence& key, TKeyUse use, void (TForm3::*handler)()) {
        QAction* a = AddMenuItem(menu, name, caption, Picture(picture), key, use);
        if (handler) connect(a, &QAction::triggered, this, handler);
        else a->setEnabled(false);  // its window comes with a later part of the program
        return a;
    };
    // Keys that the context menu owns are only shown beside these items (the context menu's
    // items are matched first).
    const TKeyUse shown = TKeyUse::ShownOnly, runs = TKeyUse::Runs;

    QMenu* file = bar->addMenu(QStringLiteral("Fichier"));
    item(file, "MenuItem2", QStringLiteral(" Nouveau"), PictureId::NewRecord, QKeySequence("Ctrl+N"), shown, &TForm3::SpeedButton1Click);
    item(file, "Ouvrir1", QStringLiteral(" Ouvrir la fiche"), PictureId::OpenRecord, QKeySequence("Ctrl+O"), shown, &TForm3::SpeedButton16Click);
    item(file, "MenuItem3", QStringLiteral(" Modifier la fiche"), PictureId::ModifyRecord, QKeySequence("Ctrl+M"), shown, &TForm3::SpeedButton2Click);
    item(file, "Fermer1", QStringLiteral(" Supprimer"), PictureId::DeleteRecord, QKeySequence("Ctrl+S"), shown, &TForm3::SpeedButton3Click);
    file->addSeparator();
    item(file, "Suavegare1", QStringLiteral(" Sauvegarder le fichier             "), PictureId::Backup, QKeySequence("Ctrl+D"), runs, &TForm3::Suavegare1Click);
    file->addSeparator();
    item(file, "MenuItem5", QStringLiteral(" Configurer l' impression             "), PictureId::PrinterSetup, {}, runs, nullptr);
    item(file, "Aperuavantimpression1", QStringLiteral(" Aperçu avant impression   "), PictureId::PrintPreview, {}, runs, nullptr);
    item(file, "MenuItem7", QStringLiteral(" Imprimer la liste"), PictureId::Print, {}, runs, nullptr);
    file->addSeparator();
    item(file, "Quitter1", QStringLiteral(" Quitter"), PictureId::Quit, QKeySequence("Alt+X"), shown, &TForm3::SpeedButton11Click);

    QMenu* edit = bar->addMenu(QStringLiteral("Edition"));
    item(edit, "Copier1", QStringLiteral(" Copier la table"), PictureId::CopyTable, QKeySequence("Ctrl+C"), runs, nullptr);
    item(edit, "Rafrapichir1", QStringLiteral(" Rafraîchir la table "), PictureId::Refresh, QKeySequence("Ctrl+R"), runs, &TForm3::Rafrapichir1Click);
    item(edit, "Compterlatable1", QStringLiteral(" Compter la table"), PictureId::CountRecords, QKeySequence("Ctrl+D"), shown, &TForm3::Compterlatable1Click);
    edit->addSeparator();
    QMenu* convert = AddSubmenu(edit, "Annuler1", QStringLiteral(" Convertir la table     "), Picture(PictureId::ConvertTable));
    item(convert, "FormatTXT1", QStringLiteral(" Format TXT         "), PictureId::SaveTxt, {}, runs, nullptr);
    item(convert, "FormatRTF1", QStringLiteral(" Format RTF    "), PictureId::SaveRtf, {}, runs, nullptr);
    item(convert, "FormatHTML1", QStringLiteral(" Format DOC"), PictureId::SaveDoc, {}, runs, nullptr);
    edit->addSeparator();
    item(edit, "Convertirlefichier1", QStringLiteral(" Exporter au  format HTML"), PictureId::ExportHtml, QKeySequence("Ctrl+H"), runs, nullptr);
    edit->addSeparator();
    item(edit, "Crypterlefichier1", QStringLiteral(" Analyser le fichier        "), PictureId::StructureReport, QKeySequence("Ctrl+A"), runs, nullptr);
    item(edit, "Effacer1", QStringLiteral(" Vider le fichier"), PictureId::ClearFile, QKeySequence("Ctrl+F"), runs, &TForm3::Effacer1Click);

    QMenu* view = bar->addMenu(QStringLiteral("Affichage"));
    item(view, "Premier1", QStringLiteral(" Premier"), PictureId::First, QKeySequence("F1"), shown, &TForm3::Premier1Click);
    item(view, "Prcdent1", QStringLiteral(" Précédent"), PictureId::Prior, QKeySequence("F2"), shown, &TForm3::Prcdent1Click);
    item(view, "Suivant1", QStringLiteral(" Suivant"), PictureId::Next, QKeySequence("F3"), shown, &TForm3::Suivant1Click);
    item(view, "Dernier1", QStringLiteral(" Dernier"), PictureId::Last, QKeySequence("F4"), shown, &TForm3::Dernier1Click);
    view->addSeparator();
    item(view, "Reculer1", QStringLiteral(" Reculer"), PictureId::MoveBack, QKeySequence("Alt+F2"), runs, &TForm3::Reculer1Click);
    item(view, "Avancer1", QStringLiteral(" Avancer"), PictureId::MoveForward, QKeySequence("Alt+F3"), runs, &TForm3::Avancer1Click);
    view->addSeparator();
    item(view, "Rechercher1", QStringLiteral(" Rechercher un examen       "), PictureId::Search, {}, runs, &TForm3::Rechercher1Click);

    QMenu* select = bar->addMenu(QStringLiteral("Sélection"));
    struct PageItem { const char* name; const char* caption; PictureId picture; const char* key; };
    const PageItem pages[8] = {
        {"Achat1", " Biochimie", PictureId::Biochemistry, "F5"},
        {"Utilisation1", " Cancérologie", PictureId::Oncology, "F6"},
        {"Premption1", " Hématologie", PictureId::Haematology, "F7"},
        {"INdication1", " Hémostase", PictureId::Haemostasis, "F8"},
        {"Catgorie1", " Hormonologie", PictureId::Endocrinology, "F9"},
        {"Immunologie1", " Immunologie", PictureId::Immunology, "F10"},
        {"Mdicaments2", " Médicaments", PictureId::Drugs, "F11"},
        {"Vitamines1", " Vitamines", PictureId::Vitamins, "F12"},
    };
    for (int k = 0; k < 8; ++k) {
        QAction* a = AddMenuItem(select, pages[k].name, QString::fromUtf8(pages[k].caption),
                                 Picture(pages[k].picture), QKeySequence(pages[k].key), runs);
        connect(a, &QAction::triggered, this, [this, k] { SelectPage(k); });
    }
    select->addSeparator();
    item(select, "Rinitialisationdelatable1", QStringLiteral(" Supprimer le filtre            "), PictureId::RemoveFilter, {}, runs, &TForm3::SpeedButton14Click);

    QMenu* annex = bar->addMenu(QStringLiteral("Annexes"));
    item(annex, "Accessoires1", QStringLiteral(" Méthodes de dosage"), PictureId::DosageMethods, {}, runs, nullptr);
    item(annex, "Facteursdeconversion1", QStringLiteral(" Facteurs de conversion"), PictureId::ConversionFactors, {}, runs, nullptr);
    annex->addSeparator();
    item(annex, "Antigenes", QStringLiteral(" Antigènes leucocytaires          "), PictureId::HlaAntigens, {}, runs, nullptr);
    item(annex, "Maladiesautoimmunes1", QStringLiteral(" Maladies autoimmunes"), PictureId::AutoimmuneDiseases, {}, runs, nullptr);
    item(annex, "Marqueurstumoraux1", QStringLiteral(" Marqueurs tumoraux"), PictureId::TumourMarkers, {}, runs, nullptr);
    annex->addSeparator();
    item(annex, "Rfrencesmdicales1", QStringLiteral(" Références médicales"), PictureId::MedicalReferences, {}, runs, nullptr);

    QMenu* help = bar->addMenu(QStringLiteral("Aide"));
    item(help, "Index1", QStringLiteral(" Index"), PictureId::HelpIndex, {}, runs, &TForm3::SpeedButton9Click);
    item(help, "Windows1", QStringLiteral(" Windows"), PictureId::SystemInformation, {}, runs, nullptr);
    item(help, "Internet1", QStringLiteral(" Internet"), PictureId::Links, {}, runs, nullptr);
    help->addSeparator();
    item(help, "Apropos1", QStringLiteral(" A propos         "), PictureId::About, {}, runs, nullptr);
}

void TForm3::BuildToolbar(QWidget* strip) {
    struct Button { const char* name; int left; const char* hint; PictureId picture; void (TForm3::*handler)(); };
    const Button buttons[] = {
        {"SpeedButton1", 7, " Nouveau ", PictureId::NewRecord, &TForm3::SpeedButton1Click},
        {"SpeedButton16", 32, " Ouvrir ", PictureId::OpenRecord, &TForm3::SpeedButton16Click},
        {"SpeedButton2", 56, " Modifier ", PictureId::ModifyRecord, &TForm3::SpeedButton2Click},
        {"SpeedButton3", 80, " Supprimer ", PictureId::DeleteRecord, &TForm3::SpeedButton3Click},
        {"SpeedButton6", 104, " Visualiser ", PictureId::PrintPreview, nullptr},
        {"SpeedButton4", 128, " Imprimer ", PictureId::Print, nullptr},
        {"SpeedButton5", 152, " Copier ", PictureId::CopyTable, nullptr},
        {"SpeedButton13", 176, " Rafraîchir ", PictureId::Refresh, &TForm3::Rafrapichir1Click},
        {"SpeedButton7", 200, " Analyser ", PictureId::StructureReport, nullptr},
        {"SpeedButton12", 224, " Vider ", PictureId::EmptyTable, &TForm3::Vider1Click},
        {"SpeedButton8", 248, " Rechercher ", PictureId::Search, &TForm3::Rechercher1Click},
        {"SpeedButton14", 272, " Réinitialiser ", PictureId::RemoveFilter, &TForm3::SpeedButton14Click},
        {"SpeedButton9", 299, " Index ", PictureId::HelpIndex, &TForm3::SpeedButton9Click},
        {"SpeedButton15", 323, " Windows ", PictureId::SystemInformation, nullptr},
        {"SpeedButton17", 347, "Internet", PictureId::Links, nullptr},
        {"SpeedButton10", 371, " A propos ", PictureId::About, nullptr},
        {"SpeedButton11", 395, " Quitter ", PictureId::Quit, &TForm3::SpeedButton11Click},
    };
    for (const Button& b : buttons) {
        auto* button = new kavelor::ui::TSpeedButton(strip, b.left, 1, QString::fromUtf8(b.hint), Picture(b.picture));
        button->setObjectName(b.name);
        if (b.handler) connect(button, &QToolButton::clicked, this, b.handler);
        else button->setEnabled(false);
    }
}

void TForm3::BuildContextMenu() {
    using kavelor::ui::AddMenuItem;
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    auto item = [this](const char* name, const QString& caption, PictureId picture, const char* key,
                       void (TForm3::*handler)()) {
        QAction* a = AddMenuItem(PopupMenu1, name, caption, Picture(picture),
                                 key ? QKeySequence(key) : QKeySequence(), TKeyUse::Runs);
        addAction(a);  // its key works in the whole window
        if (handler) connect(a, &QAction::triggered, this, handler);
        else a->setEnabled(false);
        return a;
    };
    item("Premier2", QStringLiteral(" Premier "), PictureId::First, "F1", &TForm3::Premier1Click);
    item("Prcdent2", QStringLiteral(" Précédent"), PictureId::Prior, "F2", &TForm3::Prcdent1Click);
    item("Suivant2", QStringLiteral(" Suivant"), PictureId::Next, "F3", &TForm3::Suivant1Click);
    item("Dernier2", QStringLiteral(" Dernier"), PictureId::Last, "F4", &TForm3::Dernier1Click);
    PopupMenu1->addSeparator();
    item("Annuler2", QStringLiteral(" Annuler "), PictureId::Undo, "Ctrl+Z", nullptr);
    PopupMenu1->addSeparator();
    item("Nouveau1", QStringLiteral(" Nouveau"), PictureId::NewRecord, "Ctrl+N", &TForm3::SpeedButton1Click);
    item("Ouvrirlafiche1", QStringLiteral(" Ouvrir la fiche"), PictureId::OpenRecord, "Ctrl+O", &TForm3::SpeedButton16Click);
    item("Modifier1", QStringLiteral(" Modifier la fiche"), PictureId::ModifyRecord, "Ctrl+M", &TForm3::SpeedButton2Click);
    item("Supprimer1", QStringLiteral(" Supprimer                          "), PictureId::DeleteRecord, "Ctrl+S", &TForm3::SpeedButton3Click);
    PopupMenu1->addSeparator();
    item("Configurerlimpression1", QStringLiteral(" Configurer l' impression                  "), PictureId::PrinterSetup, nullptr, nullptr);
    item("Imprimerlaliste1", QStringLiteral(" Imprimer la liste"), PictureId::Print, nullptr, nullptr);
    PopupMenu1->addSeparator();
    item("Quitter2", QStringLiteral(" Quitter"), PictureId::Quit, "Alt+X", &TForm3::SpeedButton11Click);
}

void TForm3::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Opening, closing, Category selection

void TForm3::FormCreate() {
    Run([this] {
        Dbf1.Open();
        Dbf1.SetFiltered(false);
        Dbf1.SetFilter(kavelor::app::CategoryFilter(kavelor::app::Categories()[0].value));
        Dbf1.SetFiltered(true);
        Dbf1.First();
    });
}

void TForm3::PageControl1Change() {
    int k = PageControl1->currentIndex();
    if (k >= 0 && k < 8) {
        Run([this, k] {
            Dbf1.SetFiltered(false);
            Dbf1.SetFilter(kavelor::app::CategoryFilter(kavelor::app::Categories()[k].value));
            Dbf1.SetFiltered(true);
            Dbf1.First();
        });
    }
    Status(QString());
}

void TForm3::SelectPage(int page) {
    if (PageControl1->currentIndex() == page) {
        PageControl1Change();  // the page is already active: select its Category again
    } else {
        PageControl1->setCurrentIndex(page);  // currentChanged runs PageControl1Change
    }
}

void TForm3::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TForm3::FormClose() {
    Run([this] {
        if (!Dbf1.Active()) return;
        Dbf1.Refresh();
        Dbf1.Close();
    });
}

kavelor::ui::TPrintDBGrid* TForm3::ActiveGrid() const {
    int k = PageControl1->currentIndex();
    return k >= 0 && k < 8 ? PrintDBGrids[k] : nullptr;
}

std::string TForm3::ActiveCategory() const {
    int k = PageControl1->currentIndex();
    return k >= 0 && k < 8 ? kavelor::app::Categories()[k].value : std::string();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TForm3::Run(const std::function<void()>& command) { kavelor::ui::RunGuarded(command, this); }

void TForm3::Status(const QString& text) { EStatusBar1->setMessage(text); }

void TForm3::SpeedButton1Click() {
    Run([this] {
        Dbf1.Insert();
        if (form1_) form1_->ShowModal();
    });
}

void TForm3::SpeedButton16Click() {
    if (form9_) form9_->ShowModal();
}

void TForm3::SpeedButton2Click() {
    Run([this] {
        Dbf1.Edit();
        if (form6_) form6_->ShowModal();
    });
}

void TForm3::SpeedButton3Click() {
    if (!TDialogs::Confirm(kAskDelete, this)) return;
    Run([this] { Dbf1.Delete(); });
}

void TForm3::Suavegare1Click() {
    std::optional<QString> folder = TDialogs::ChooseFolder(kBackupTitle, this);
    if (!folder || folder->isEmpty()) return;
    QString target = *folder;
    if (!target.endsWith('/')) target += '/';
    const std::string data = kavelor::os::DataFolder();
    // Copying the data files onto themselves would destroy them.
    std::error_code sameError;
    if (std::filesystem::equivalent(target.toStdString(), data, sameError)) {
        TDialogs::ShowApplicationError(
            QStringLiteral("Le dossier de sauvegarde ne peut pas être le dossier des données (") +
                QString::fromStdString(data) + QStringLiteral(")"), this);
        return;
    }
    for (const char* name : {"Kavelor.dbf", "Kavelor.dbt", "Kavelor.mdx"}) {
        std::string error;
        std::string to = target.toStdString() + name;
        if (!kavelor::os::CopyFile(data + name, to, error)) {
            TDialogs::ShowApplicationError(QStringLiteral("Impossible de copier le fichier ") +
                                               QString::fromStdString(data + name) + QStringLiteral(" sur ") +
                                               QString::fromStdString(to) + QStringLiteral(" : ") +
                                               QString::fromLocal8Bit(error.c_str()),
                                           this);
            return;
        }
    }
    TDialogs::Inform(kBackupDone + *folder + QStringLiteral("          "), this);
}

void TForm3::SpeedButton11Click() {
    if (TDialogs::Confirm(kAskQuit, this)) QCoreApplication::quit();
}

void TForm3::Rafrapichir1Click() {
    if (!TDialogs::Confirm(kAskRefresh, this)) return;
    Run([this] { Dbf1.Refresh(); });
}

void TForm3::Compterlatable1Click() {
    Run([this] {
        Dbf1.First();
        int count = 0;
        while (!Dbf1.Eof()) {
            ++count;
            Dbf1.Next();
        }
        Status(QString::number(count) + QStringLiteral(" enregistrements"));
        Dbf1.First();
    });
}

void TForm3::Effacer1Click() {
    if (!TDialogs::Confirm(kAskClear, this)) return;
    Run([this] {
        // The records of the view when the command starts, each emptied once: an emptied record
        // leaves a Category's view, and sorts first when the filter is off.
        std::vector<TBookmark> records;
        Dbf1.First();
        while (!Dbf1.Eof()) {
            records.push_back(Dbf1.GetBookmark());
            Dbf1.Next();
        }
        const TDbfFieldDefs fields = kavelor::reference::FieldDefs();  // in the record's order
        for (const TBookmark& record : records) {
            Dbf1.GotoBookmark(record);
            Dbf1.Edit();
            for (const TDbfFieldDef& field : fields) Dbf1.FieldByName(field.FieldName).Clear();
            Dbf1.Post();
        }
    });
}

void TForm3::Vider1Click() {
    if (!TDialogs::Confirm(kAskEmpty, this)) return;
    Run([this] {
        Dbf1.First();
        while (!Dbf1.IsEmpty()) Dbf1.Delete();  // each delete makes the next record current
    });
}

void TForm3::SpeedButton14Click() {
    Run([this] {
        Dbf1.SetFiltered(false);
        Dbf1.Cancel();
        Dbf1.First();
    });
}

void TForm3::Premier1Click() { Run([this] { Dbf1.First(); }); }
void TForm3::Prcdent1Click() { Run([this] { Dbf1.Prior(); }); }
void TForm3::Suivant1Click() { Run([this] { Dbf1.Next(); }); }
void TForm3::Dernier1Click() { Run([this] { Dbf1.Last(); }); }
void TForm3::Reculer1Click() { Run([this] { Dbf1.MoveBy(-5); }); }
void TForm3::Avancer1Click() { Run([this] { Dbf1.MoveBy(5); }); }

void TForm3::Rechercher1Click() {
    if (form10_) form10_->ShowModal();
}

void TForm3::SpeedButton9Click() { kavelor::ui::ShowHelpIndex(this); }
