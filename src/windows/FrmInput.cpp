#include "FrmInput.h"

#include "GridCells.h"
#include "WindowSupport.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"
#include "shell/Platform.h"
#include "shell/Shell.h"

#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

const QString WarningTitle = QStringLiteral("Aviso do Veltrio 2000");

// The unit box reloads its list from the database each time the list is opened.
class UnitComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;

    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

QString Indexed(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// |floor(value of the text)|, 1 for 0: how the count boxes read a whole number.
double PositiveWhole(const QString &text)
{
    const double v = std::fabs(std::floor(NumericValue(text)));
    return v == 0 ? 1 : v;
}

// A 16-bit whole number read from a box, or none when the value does not fit.
std::optional<std::int16_t> Whole16(double value, double low)
{
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < low || rounded > 32767)
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

} // namespace

int FrmInput::tw(double twips)
{
    return TwipsToPixels(twips);
}

QLabel *FrmInput::addLabel(QWidget *parent, const QString &name, const QString &text, int left,
                           int top, int width, int height)
{
    auto *label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return label;
}

QLineEdit *FrmInput::addBox(QWidget *parent, const QString &name, int left, int top, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(tw(left), tw(top), tw(width), tw(330));
    return box;
}

FrmInput::FrmInput(QWidget *parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmInput"));
    setWindowTitle(QStringLiteral("Entrada de Dados"));
    setFont(DesignFont(8.25));

    m_tabStrip = new QTabWidget(this);
    m_tabStrip->setObjectName(QStringLiteral("TabStrip"));
    const struct
    {
        const char *caption;
        const char *key;
        const char *tip;
        const char *panelCaption;
    } tabs[] = {
        {"Dados Iniciais", "Dados", "Dados gerais do produto/grupos de usuários", ""},
        {"Tempo de Vida", "Life", "", "X1: Tempo de vida do produto em horas de uso contínuo"},
        {"Tempo de Uso", "Use", "", "X2: Tempo de uso do produto em horas/dia "},
        {"Vendas", "Vendas", "Dados de vendas realizadas ou previstas", ""},
    };
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QGroupBox(QString::fromUtf8(tabs[i].panelCaption));
        panel->setObjectName(Indexed("FrameData", i));
        panel->setFont(DesignFont(9.75));
        panel->installEventFilter(this);
        m_frameData[i] = panel;
        m_tabStrip->addTab(panel, QString::fromUtf8(tabs[i].caption));
        m_tabStrip->tabBar()->setTabData(i, QString::fromLatin1(tabs[i].key));
        m_tabStrip->setTabToolTip(i, QString::fromUtf8(tabs[i].tip));
    }
    buildGeneralTab();
    buildLifeTab();
    buildUseTab();
    buildSalesTab();
    // Only the panels' captions take the larger font; the model frames' labels are a little
    // smaller so that they fit beside their boxes.
    for (QGroupBox *panel : m_frameData)
        for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setFont(DesignFont(8.25));
    for (QGroupBox *frame : m_frameModel)
        for (QLabel *label : frame->findChildren<QLabel *>())
            label->setFont(DesignFont(7.5));
    m_lblGrupo->setFont(DesignFont(7.5));

    connect(m_tabStrip, &QTabWidget::currentChanged, this, &FrmInput::TabStrip_Click);
    connect(m_txtName, &QLineEdit::textChanged, this, &FrmInput::TxtName_Change);
    connect(m_comboUnit, &QComboBox::currentTextChanged, this, &FrmInput::ComboUnit_Change);
    connect(m_txtVar[0], &QLineEdit::textChanged, this, &FrmInput::TxtVar0_Change);
    connect(m_cmdAceitar, &QPushButton::clicked, this, &FrmInput::cmdAceitar_Click);
    connect(m_comboGrupo, &QComboBox::currentIndexChanged, this, [this](int entry) {
        if (entry >= 0)
            ComboGrupo_Click(entry);
    });
    for (int i = 0; i < 2; ++i) {
        connect(m_cmdPlot[i], &QPushButton::clicked, this, [this, i] { cmdPlot_Click(i); });
        connect(m_cmdHelp[i], &QPushButton::clicked, this, [this, i] { cmdHelp_Click(i); });
    }
    connect(m_cmdVendas, &QPushButton::clicked, this, &FrmInput::cmdVendas_Click);
    for (int i = 0; i < 4; ++i)
        connect(m_optType[i], &QRadioButton::clicked, this, [this, i] { OptType_Click(i); });

    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->installEventFilter(this);
    for (QTableWidget *grid : {m_gridUsers, m_gridVendas}) {
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
    }

    connectLifeTabs();
    connectSalesTab();
    connectGrids();
}

FrmInput::~FrmInput() = default;

void FrmInput::buildGeneralTab()
{
    QGroupBox *panel = m_frameData[0];
    const int labelWidth = 2580;
    addLabel(panel, "Label1(0)", QStringLiteral("Discriminação do Produto"), 240, 270, labelWidth);
    m_txtName = addBox(panel, QStringLiteral("TxtName"), 2880, 240);

    addLabel(panel, "Label1(1)", QStringLiteral("Unidade Para Falhas"), 240, 705, labelWidth);
    auto *unit = new UnitComboBox(panel);
    unit->setObjectName(QStringLiteral("ComboUnit"));
    unit->setEditable(true);
    unit->setInsertPolicy(QComboBox::NoInsert);
    unit->setGeometry(tw(2880), tw(675), tw(1455), tw(330));
    unit->beforePopup = [this] { ComboUnit_DropDown(); };
    m_comboUnit = unit;

    addLabel(panel, "Label1(2)", QStringLiteral("Prazo de Garantia (em dias) "), 240, 1110,
             labelWidth);
    m_txtVar[0] = addBox(panel, QStringLiteral("TxtVar(0)"), 2880, 1080);
    addLabel(panel, "Label1(3)", QStringLiteral("Unidade Para Uso do Produto    "), 240, 1470,
             labelWidth);
    m_txtUnit = addBox(panel, QStringLiteral("TxtUnit"), 2880, 1440);
    m_txtUnit->setReadOnly(true);
    m_txtUnit->setFocusPolicy(Qt::NoFocus);
    addLabel(panel, "Label1(4)", QStringLiteral("Número de Grupos de Usuários"), 240, 1830,
             labelWidth);
    m_txtVar[1] = addBox(panel, QStringLiteral("TxtVar(1)"), 2880, 1800);
    addLabel(panel, "Label1(5)", QStringLiteral("Tamanho do Lote"), 1200, 2190, 1620);
    m_txtLote = addBox(panel, QStringLiteral("TxtLote"), 2880, 2160);

    m_txtVar[0]->setText(QStringLiteral("360"));
    m_txtVar[1]->setText(QStringLiteral("1"));

    m_gridUsers = new QTableWidget(panel);
    m_gridUsers->setObjectName(QStringLiteral("GridUsers"));
    SetUpGrid(m_gridUsers);
    m_gridUsers->setGeometry(tw(240), tw(2760), tw(4092), tw(1692));

    m_cmdAceitar = new QPushButton(QStringLiteral("Aceitar"), panel);
    m_cmdAceitar->setObjectName(QStringLiteral("cmdAceitar"));
    m_cmdAceitar->setGeometry(tw(240), tw(4560), tw(1215), tw(375));
}

void FrmInput::buildLifeTab()
{
    QGroupBox *panel = m_frameData[1];
    QPalette darkRed = panel->palette();
    darkRed.setColor(QPalette::WindowText, QColor(128, 0, 0));
    darkRed.setColor(QPalette::Text, QColor(128, 0, 0));
    panel->setPalette(darkRed);

    m_frameModel[0] = new QGroupBox(QStringLiteral("Modelo de Weibull"), panel);
    m_frameModel[0]->setObjectName(Indexed("FrameModel", 0));
    m_frameModel[0]->setGeometry(tw(120), tw(300), tw(2640), tw(1530));
    const char *parameters[] = {"Localização (L)", "Forma (Gamma) ", "Escala (Theta)"};
    for (int i = 0; i < 3; ++i) {
        addLabel(m_frameModel[0], {}, QString::fromUtf8(parameters[i]), 90, 390 + 360 * i, 1350);
        m_txtPar1[i] = addBox(m_frameModel[0], Indexed("TxtPar1", i), 1440, 360 + 360 * i, 1080);
    }
    m_cmdHelp[0] = new QPushButton(QStringLiteral("Ajuda na Modelagem"), panel);
    m_cmdHelp[0]->setObjectName(Indexed("cmdHelp", 0));
    m_cmdHelp[0]->setGeometry(tw(120), tw(1880), tw(2640), tw(375));

    m_frameModel[1] = new QGroupBox(QStringLiteral("Estatísticas do Modelo "), panel);
    m_frameModel[1]->setObjectName(Indexed("FrameModel", 1));
    m_frameModel[1]->setGeometry(tw(120), tw(2305), tw(2640), tw(1770));
    const char *times[] = {"t_0.10", "t_0.50", "MTBF", "t_0.90"};
    for (int i = 0; i < 4; ++i) {
        addLabel(m_frameModel[1], {}, QString::fromUtf8(times[i]), 120, 270 + 360 * i, 1300);
        m_txtCharT1[i] =
            addBox(m_frameModel[1], Indexed("TxtCharT1", i), 1440, 240 + 360 * i, 1080);
    }

    m_chartWeibull[0] = new ChartControl(panel);
    m_chartWeibull[0]->setObjectName(Indexed("ChartWeibull", 0));
    m_chartWeibull[0]->setGeometry(tw(2880), tw(350), tw(4000), tw(3500));
    m_pictUsers[0] = new QWidget(panel);
    m_pictUsers[0]->setObjectName(Indexed("PictUsers", 0));

    m_cmdPlot[0] = new QPushButton(QStringLiteral("Plotar"), panel);
    m_cmdPlot[0]->setObjectName(Indexed("cmdPlot", 0));
    m_cmdPlot[0]->resize(tw(1215), tw(375));
}

void FrmInput::buildUseTab()
{
    QGroupBox *panel = m_frameData[2];
    QPalette navy = panel->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    navy.setColor(QPalette::Text, QColor(0, 0, 128));
    panel->setPalette(navy);

    m_lblGrupo = addLabel(panel, QStringLiteral("LblGrupo"), QStringLiteral("Grupo de usuários"),
                          120, 360, 1400);
    m_comboGrupo = new QComboBox(panel);
    m_comboGrupo->setObjectName(QStringLiteral("ComboGrupo"));
    m_comboGrupo->setEditable(false);
    m_comboGrupo->setGeometry(tw(1560), tw(350), tw(1200), tw(330));

    m_frameModel[2] = new QGroupBox(QStringLiteral("Modelo de Weibull"), panel);
    m_frameModel[2]->setObjectName(Indexed("FrameModel", 2));
    m_frameModel[2]->setGeometry(tw(120), tw(730), tw(2640), tw(1410));
    const char *parameters[] = {"Localização (L)", "Forma (Gamma)", "Escala (Theta)"};
    for (int i = 0; i < 3; ++i) {
        addLabel(m_frameModel[2], {}, QString::fromUtf8(parameters[i]), 90, 270 + 360 * i, 1350);
        m_txtPar2[i] = addBox(m_frameModel[2], Indexed("TxtPar2", i), 1440, 240 + 360 * i, 1080);
    }
    m_cmdHelp[1] = new QPushButton(QStringLiteral("Ajuda na Modelagem"), panel);
    m_cmdHelp[1]->setObjectName(Indexed("cmdHelp", 1));
    m_cmdHelp[1]->setGeometry(tw(120), tw(2190), tw(2640), tw(375));

    m_frameModel[3] = new QGroupBox(QStringLiteral("Estatísticas do Modelo "), panel);
    m_frameModel[3]->setObjectName(Indexed("FrameModel", 3));
    m_frameModel[3]->setGeometry(tw(120), tw(2615), tw(2640), tw(1770));
    const char *times[] = {"t_0.10", "t_0.50", "Média  ", "t_0.90"};
    for (int i = 0; i < 4; ++i) {
        addLabel(m_frameModel[3], {}, QString::fromUtf8(times[i]), 120, 270 + 360 * i, 1300);
        m_txtCharT2[i] =
            addBox(m_frameModel[3], Indexed("TxtCharT2", i), 1440, 240 + 360 * i, 1080);
    }

    m_frameModel[4] = new QGroupBox(QStringLiteral("Fatores de Correção "), panel);
    m_frameModel[4]->setObjectName(Indexed("FrameModel", 4));
    m_frameModel[4]->resize(tw(4440), tw(1050));
    const char *factors[] = {"Fator Aceleração (Campo/Laboratório)",
                             "Fator Redução (Reclamações/falhas)"};
    for (int i = 0; i < 2; ++i) {
        addLabel(m_frameModel[4], {}, QString::fromUtf8(factors[i]), 120, 270 + 360 * i, 3200);
        m_txtFact[i] = addBox(m_frameModel[4], Indexed("TxtFact", i), 3360, 240 + 360 * i, 960);
    }

    m_chartWeibull[1] = new ChartControl(panel);
    m_chartWeibull[1]->setObjectName(Indexed("ChartWeibull", 1));
    m_chartWeibull[1]->setGeometry(tw(2880), tw(350), tw(4000), tw(3000));
    m_pictUsers[1] = new QWidget(panel);
    m_pictUsers[1]->setObjectName(Indexed("PictUsers", 1));

    m_cmdPlot[1] = new QPushButton(QStringLiteral("Plotar"), panel);
    m_cmdPlot[1]->setObjectName(Indexed("cmdPlot", 1));
    m_cmdPlot[1]->resize(tw(1215), tw(375));

    for (auto boxes : {&m_txtCharT1, &m_txtCharT2}) {
        for (QLineEdit *box : *boxes) {
            box->setReadOnly(true);
            QPalette grey = box->palette();
            grey.setColor(QPalette::Base, palette().color(QPalette::Button));
            box->setPalette(grey);
        }
    }
}

void FrmInput::buildSalesTab()
{
    QGroupBox *panel = m_frameData[3];
    m_lblVendas0 =
        addLabel(panel, QStringLiteral("LblVendas(0)"),
                 QStringLiteral("Número de Meses com Dados de Vendas "), 240, 300, 1850, 480);
    m_lblVendas0->setWordWrap(true);
    m_txtNMeses = addBox(panel, QStringLiteral("TxtNMeses"), 2160, 360, 975);

    m_gridVendas = new QTableWidget(panel);
    m_gridVendas->setObjectName(QStringLiteral("GridVendas"));
    SetUpGrid(m_gridVendas);
    m_gridVendas->setGeometry(tw(120), tw(840), tw(3012), tw(2400));

    m_cmdVendas = new QPushButton(QStringLiteral("Aceitar"), panel);
    m_cmdVendas->setObjectName(QStringLiteral("cmdVendas"));
    m_cmdVendas->resize(tw(1215), tw(375));

    m_chartVendas = new ChartControl(panel);
    m_chartVendas->setObjectName(QStringLiteral("ChartVendas"));
    m_chartVendas->setGeometry(tw(3240), tw(350), tw(3500), tw(2800));
    m_pictGraph = new QWidget(panel);
    m_pictGraph->setObjectName(QStringLiteral("PictGraph"));

    m_frameType = new QGroupBox(QStringLiteral("Tipo de Gráfico"), panel);
    m_frameType->setObjectName(QStringLiteral("FrameType"));
    m_frameType->resize(tw(4560), tw(660));
    const char *types[] = {"2D-Bar", "3D-Bar", "Linhas", "Áreas"};
    const int lefts[] = {120, 1200, 2400, 3480};
    for (int i = 0; i < 4; ++i) {
        m_optType[i] = new QRadioButton(QString::fromUtf8(types[i]), m_frameType);
        m_optType[i]->setObjectName(Indexed("OptType", i));
        m_optType[i]->setGeometry(tw(lefts[i]), tw(300), tw(1060), tw(285));
    }
    m_optType[0]->setChecked(true);

    for (QWidget *cover : {m_pictUsers[0], m_pictUsers[1], m_pictGraph}) {
        cover->setAutoFillBackground(true);
        cover->raise();
    }
}

void FrmInput::Form_Load()
{
    SampleReady = false;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->setMinimumSize(tw(5180 * ScaleX), tw(5194 * ScaleY));
    m_tabStrip->setCurrentIndex(0);

    if (!ProductLoaded) {
        BuildGroupGrid(3, 3);
        BuildSalesGrid(3, 13);
        m_txtNMeses->setText(QStringLiteral("12"));
        m_txtLote->setText(QStringLiteral("100"));
        ComboUnit_DropDown();
        // The second unit of the list; a list of one unit gives that one.
        if (m_comboUnit->count() > 1)
            m_comboUnit->setCurrentIndex(1);
        else if (m_comboUnit->count() == 1)
            m_comboUnit->setCurrentIndex(0);
        GroupsAccepted = false;
        m_chartVendas->hide();
        emit saveEnabledChanged(false);
        emit productNameChanged(QString());
        GeneralDataAccepted = false;
    } else {
        const ProductData &p = CurrentProduct;
        BuildGroupGrid(3, p.GroupCount + 2);
        BuildSalesGrid(3, p.SalesMonths + 1);
        ShowProduct();
        m_txtName->setText(QString::fromStdString(p.Name));
        m_txtName->setCursorPosition(0);
        m_txtVar[0]->setText(QString::number(p.WarrantyDays));
        m_txtVar[1]->setText(QString::number(p.GroupCount));
        m_txtNMeses->setText(QString::number(p.SalesMonths));
        m_txtLote->setText(QString::number(p.LotSize));
        m_comboUnit->setEditText(FailureUnit);
        GroupsAccepted = true;
        m_chartVendas->hide();
        GeneralDataAccepted = true;
    }
    emit tabShown(1);
}

void FrmInput::ShowProduct()
{
    const ProductData &p = CurrentProduct;
    for (int r = 1; r <= m_gridUsers->rowCount() - 2; ++r) {
        if (r >= int(p.Groups.size()))
            break;
        SetCellText(m_gridUsers, r, 1, QString::fromStdString(p.Groups[r].Name));
        SetCellText(m_gridUsers, r, 2, DefaultNumberText(p.Groups[r].Percent));
    }
    if (p.SalesMonths != 0) {
        for (int r = 1; r <= m_gridVendas->rowCount() - 1; ++r) {
            if (r >= int(p.SalesMonth.size()) || r >= int(p.SalesYear.size()) ||
                r >= int(p.SalesVolume.size()))
                break;
            SetCellText(m_gridVendas, r, 0, QString::fromStdString(p.SalesMonth[r]));
            SetCellText(m_gridVendas, r, 1, QString::fromStdString(p.SalesYear[r]));
            SetCellText(m_gridVendas, r, 2, DefaultNumberText(p.SalesVolume[r]));
        }
    }
    m_txtNMeses->setText(QString::number(p.SalesMonths));

    {
        const QSignalBlocker block(m_comboGrupo);
        m_comboGrupo->clear();
        for (std::size_t g = 1; g < p.Groups.size(); ++g)
            m_comboGrupo->addItem(QString::fromStdString(p.Groups[g].Name));
        m_comboGrupo->setCurrentIndex(-1);
    }

    // The boxes' change handling writes the values back into the record.
    const double location = p.Location;
    const double gamma = p.Gamma;
    const double theta = p.Theta;
    m_txtPar1[0]->setText(DefaultNumberText(location));
    m_txtPar1[1]->setText(DefaultNumberText(gamma));
    m_txtPar1[2]->setText(DefaultNumberText(theta));
    cmdPlot_Click(0);

    emit saveEnabledChanged(true);
    SetBusyPointer(false);
    ShowStatus(QString());
}

void FrmInput::selectTab(int tab)
{
    const int index = std::clamp(tab, 1, 4) - 1;
    if (m_tabStrip->currentIndex() == index)
        TabStrip_Click(index); // the rule applies to every selection
    else
        m_tabStrip->setCurrentIndex(index);
}

int FrmInput::selectedTab() const
{
    return m_tabStrip->currentIndex() + 1;
}

void FrmInput::setMonthCountText(const QString &text)
{
    m_txtNMeses->setText(text);
}

void FrmInput::TabStrip_Click(int index)
{
    if (index == 2) {
        if (GroupsAccepted) {
            selectGroupEntry(0);
        } else {
            m_tabStrip->setCurrentIndex(0); // back on tab 1 before the message
            ShowMessage(QStringLiteral("Opção disponível somente após o preenchimento dos dados "
                                       "referentes aos grupos de usuários. Favor,  informe-os e, "
                                       "após, selecione o botão ACEITAR."),
                        WarningTitle, MessageIcon::Warning);
            return;
        }
    }
    emit tabShown(index + 1);
}

void FrmInput::selectGroupEntry(int entry)
{
    {
        const QSignalBlocker block(m_comboGrupo);
        m_comboGrupo->setCurrentIndex(-1);
    }
    if (entry < m_comboGrupo->count())
        m_comboGrupo->setCurrentIndex(entry); // runs ComboGrupo_Click
}

void FrmInput::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int margin = tw(120);
    m_tabStrip->setGeometry(margin, margin, std::max(0, width() - 2 * margin),
                            std::max(0, height() - 2 * margin));
    layoutPanels();
}

void FrmInput::layoutPanels()
{
    QWidget *page = m_tabStrip->currentWidget();
    if (!page)
        return;
    const double pw = PixelsToTwips(page->width());
    const double ph = PixelsToTwips(page->height());
    auto px = [](double twips) { return TwipsToPixels(twips); };
    auto place = [&](QWidget *w, double left, double top, double width, double height) {
        if (width > 0 && height > 0)
            w->setGeometry(px(left), px(top), px(width), px(height));
    };
    auto twipsOf = [](int pixels) { return PixelsToTwips(pixels); };

    // Tab 1
    m_cmdAceitar->move(m_gridUsers->x(), px(ph - twipsOf(m_cmdAceitar->height()) - 500));

    // Tab 2
    m_frameModel[0]->move(px(120), px(240));
    m_cmdHelp[0]->move(px(120), m_frameModel[0]->geometry().bottom() + 1 + px(50));
    m_frameModel[1]->move(px(120), m_cmdHelp[0]->geometry().bottom() + 1 + px(50));
    m_cmdPlot[0]->move(px(pw - twipsOf(m_cmdPlot[0]->width()) - 240),
                       px(ph - twipsOf(m_cmdPlot[0]->height()) - 500));
    {
        const double frameLeft = twipsOf(m_frameModel[1]->x());
        const double top = twipsOf(m_chartWeibull[0]->y());
        place(m_chartWeibull[0], 2 * frameLeft + twipsOf(m_frameModel[1]->width()), top,
              pw - 2 * frameLeft - twipsOf(m_frameModel[0]->width()) - 300,
              ph - 3 * top - twipsOf(m_cmdPlot[0]->height()));
        m_pictUsers[0]->setGeometry(m_chartWeibull[0]->geometry());
    }

    // Tab 3
    m_frameModel[2]->move(px(120), m_comboGrupo->geometry().bottom() + 1 + px(50));
    m_cmdHelp[1]->move(px(120), m_frameModel[2]->geometry().bottom() + 1 + px(50));
    m_frameModel[3]->move(px(120), m_cmdHelp[1]->geometry().bottom() + 1 + px(50));
    m_frameModel[4]->move(px(120), px(ph - twipsOf(m_frameModel[4]->height()) - 500));
    m_cmdPlot[1]->move(px(pw - twipsOf(m_cmdPlot[1]->width()) - 240),
                       px(ph - twipsOf(m_cmdPlot[1]->height()) - 500));
    {
        const double frameLeft = twipsOf(m_frameModel[2]->x());
        const double top = twipsOf(m_chartWeibull[1]->y());
        place(m_chartWeibull[1], 2 * frameLeft + twipsOf(m_frameModel[2]->width()), top,
              pw - 2 * frameLeft - twipsOf(m_frameModel[1]->width()) - 300,
              twipsOf(m_frameModel[4]->y()) - top - 120);
        m_pictUsers[1]->setGeometry(m_chartWeibull[1]->geometry());
    }

    // Tab 4
    m_cmdVendas->move(px(120), px(ph - twipsOf(m_cmdVendas->height()) - 500));
    m_frameType->move(px(pw - twipsOf(m_frameType->width()) - 240),
                      px(ph - twipsOf(m_frameType->height()) - 480));
    {
        const double gridLeft = twipsOf(m_gridVendas->x());
        const double gridTop = twipsOf(m_gridVendas->y());
        const double gridWidth = twipsOf(m_gridVendas->width());
        place(m_gridVendas, gridLeft, gridTop, gridWidth,
              ph - gridTop - twipsOf(m_frameType->height()) - 500);
        const double top = twipsOf(m_chartVendas->y());
        place(m_chartVendas, 3 * gridLeft + gridWidth, top, pw - 3 * gridLeft - gridWidth - 240,
              ph - top - twipsOf(m_frameType->height()) - 480);
        m_pictGraph->setGeometry(m_chartVendas->geometry());
    }
}

void FrmInput::closeEvent(QCloseEvent *event)
{
    MarkChildWindowClosing(this);
    emit closeRequested();
    event->accept();
}

bool FrmInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize &&
        std::find(m_frameData.begin(), m_frameData.end(), watched) != m_frameData.end()) {
        layoutPanels();
        return false;
    }
    if (gridEvent(watched, event))
        return true;
    if (event->type() == QEvent::FocusIn && (watched == m_txtVar[0] || watched == m_txtVar[1])) {
        auto *box = static_cast<QLineEdit *>(watched);
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (generalKeyPress(watched, key) || lifeKeyPress(watched, key) ||
            salesKeyPress(watched, key))
            return true;
        if (qobject_cast<QLineEdit *>(watched) &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            focusNextChild(); // Enter moves on as Tab does
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool FrmInput::generalKeyPress(QObject *box, QKeyEvent *event)
{
    if (box != m_txtName && box != m_txtVar[0] && box != m_txtVar[1])
        return false;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (box == m_txtVar[1])
            TxtVar1_Enter();
        focusNextChild();
        return true;
    }
    if (TypesText(event))
        UnsavedChanges = true;
    return false;
}

void FrmInput::TxtName_Change(const QString &text)
{
    CurrentProduct.Name = text.toStdString();
    emit productNameChanged(text);
}

void FrmInput::ComboUnit_DropDown()
{
    const QString text = m_comboUnit->currentText();
    const QSignalBlocker block(m_comboUnit);
    m_comboUnit->clear();
    // A sorted list box: alphabetical whatever the case, as the product list sorts its names.
    QStringList units = ReadUnits();
    QCollator collator(RegionalLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(units.begin(), units.end(), [&collator](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });
    m_comboUnit->addItems(units);
    m_comboUnit->setCurrentIndex(-1);
    m_comboUnit->setEditText(text);
}

void FrmInput::ComboUnit_Change(const QString &text)
{
    FailureUnit = text;
    m_txtUnit->setText(text + QStringLiteral("/dia"));
    m_frameData[1]->setTitle(QStringLiteral("X1: Tempo de vida do produto em ") + text +
                             QStringLiteral(" de uso contínuo"));
    m_frameData[2]->setTitle(QStringLiteral("X2: Tempo de uso do produto em ") + text +
                             QStringLiteral("/dia"));
}

void FrmInput::TxtVar0_Change(const QString &text)
{
    const QString normal = QString::number(PositiveWhole(text), 'f', 0);
    if (normal != text)
        m_txtVar[0]->setText(normal);
}

void FrmInput::TxtVar1_Enter()
{
    const double v = PositiveWhole(m_txtVar[1]->text());
    if (!Whole16(v, 1)) {
        ShowMessage(QStringLiteral("O número de grupos de usuários deve ser um número inteiro "
                                   "entre 1 e 32767."),
                    WarningTitle, MessageIcon::Warning);
        return;
    }
    const int groups = static_cast<int>(v);
    m_txtVar[1]->setText(QString::number(groups));
    BuildGroupGrid(3, groups + 2);
    if (groups != CurrentProduct.GroupCount)
        GroupsAccepted = false;
}

void FrmInput::BuildGroupGrid(int columns, int rows)
{
    ResizeGrid(m_gridUsers, rows, columns, 1, 1);
    m_groupRows = rows - 2;
    m_groupColumns = columns - 1;
    const double gridWidth = PixelsToTwips(m_gridUsers->width());
    const double first = std::nearbyint(300 * ScaleX);
    m_gridUsers->setColumnWidth(0, TwipsToPixels(first));
    const double lineWidth = 1;
    for (int k = 1; k < columns; ++k) {
        const double width = std::nearbyint((gridWidth - first - 280) / 2 - lineWidth * 30);
        m_gridUsers->setColumnWidth(k, std::max(1, TwipsToPixels(width)));
    }
    for (int i = 1; i < rows; ++i) {
        SetCellText(m_gridUsers, i, 0, QString::number(i));
        if (CellText(m_gridUsers, i, 1).trimmed() == QLatin1String("TOTAL"))
            SetCellText(m_gridUsers, i, 1, QString());
        if (CellText(m_gridUsers, i, 2).trimmed() == QLatin1String("100,00"))
            SetCellText(m_gridUsers, i, 2, QString());
    }
    SetCellText(m_gridUsers, 0, 1, QStringLiteral("Grupos"));
    SetCellText(m_gridUsers, rows - 1, 1, QStringLiteral("TOTAL"));
    SetCellText(m_gridUsers, 0, 2, QStringLiteral("Percentual"));
    SetCellText(m_gridUsers, rows - 1, 2, QStringLiteral("100,00"));
    m_gridUsers->clearSelection();
    m_gridUsers->selectionModel()->setCurrentIndex(m_gridUsers->model()->index(0, 0),
                                                   QItemSelectionModel::NoUpdate);
    SetCellText(m_gridUsers, 0, 0, QString());
}

void FrmInput::cmdAceitar_Click()
{
    // What does not fit the record is refused before anything changes.
    const double typedGroups = PositiveWhole(m_txtVar[1]->text());
    const auto groups = Whole16(typedGroups, 1);
    const auto warranty = Whole16(NumericValue(m_txtVar[0]->text()), 1);
    const auto lot = Whole16(NumericValue(m_txtLote->text()), 1);
    if (!groups || !warranty || !lot) {
        const QString what = !groups     ? QStringLiteral("O número de grupos de usuários")
                             : !warranty ? QStringLiteral("O prazo de garantia (em dias)")
                                         : QStringLiteral("O tamanho do lote");
        ShowMessage(what + QStringLiteral(" deve ser um número inteiro entre 1 e 32767."),
                    WarningTitle, MessageIcon::Warning);
        return;
    }

    GeneralDataAccepted = true;
    emit saveEnabledChanged(true);

    const int n = *groups;
    // The grid follows the typed count even when Enter was not pressed in the box.
    if (m_groupRows != n) {
        m_txtVar[1]->setText(QString::number(n));
        BuildGroupGrid(3, n + 2);
        if (n != CurrentProduct.GroupCount)
            GroupsAccepted = false;
    }

    m_blankShareRows.clear();
    for (int i = 1; i <= n; ++i) {
        if (CellText(m_gridUsers, i, 2).trimmed().isEmpty())
            m_blankShareRows.push_back(i);
        if (CellText(m_gridUsers, i, 1).trimmed().isEmpty())
            SetCellText(m_gridUsers, i, 1, QStringLiteral("Grupo %1").arg(i));
    }

    ProductData &p = CurrentProduct;
    SampleReady = false;
    p.WarrantyDays = *warranty;
    p.LotSize = *lot;
    p.GroupCount = static_cast<std::int16_t>(n);

    std::vector<UserGroup> kept(n + 1);
    if (GroupsAccepted) {
        for (int i = 1; i <= n && i < int(p.Groups.size()); ++i) {
            const UserGroup &old = p.Groups[i];
            UserGroup &k = kept[i];
            k.AccelFactor = old.AccelFactor;
            k.ReductionFactor = old.ReductionFactor;
            k.LocationGiven = old.LocationGiven;
            k.GammaGiven = old.GammaGiven;
            k.ThetaGiven = old.ThetaGiven;
            k.Location = old.LocationGiven ? old.Location : 0;
            k.Gamma = old.GammaGiven ? old.Gamma : 0;
            k.Theta = old.ThetaGiven ? old.Theta : 0;
        }
    }

    p.Groups.assign(n + 1, UserGroup{});
    double sum = 0;
    auto showShare = [this](int row, double share) {
        SetCellText(m_gridUsers, row, 2, FormatWithSeparator(share, QStringLiteral("#0.00"), 44));
    };
    for (int i = 1; i <= n; ++i) {
        UserGroup &g = p.Groups[i];
        g.Name = CellText(m_gridUsers, i, 1).toStdString();
        const double share = NumericValue(CommaToPoint(CellText(m_gridUsers, i, 2)));
        g.Percent = RoundToSignificant(share, 4);
        showShare(i, g.Percent);
        sum += g.Percent;
    }

    const int blanks = int(m_blankShareRows.size());
    const QString notHundred = QStringLiteral(
        "Os percentuais fornecidos não somam 100%. Favor, verifique-os e, se necessário, "
        "corrija-os.");
    if (blanks > 0 && sum <= 100) {
        const double share = RoundToSignificant((100 - sum) / blanks, 4);
        const double excess = RoundToSignificant(sum + blanks * share - 100, 4);
        for (int b = 0; b < blanks; ++b) {
            const int row = m_blankShareRows[b];
            p.Groups[row].Percent = b == blanks - 1 ? share - excess : share;
            showShare(row, p.Groups[row].Percent);
        }
    } else if (blanks > 0 || std::fabs(100 - sum) > 0.01) {
        ShowMessage(notHundred, QStringLiteral("Atenção"), MessageIcon::Warning);
    }

    for (int i = 1; i <= n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            if (p.Groups[j].Name == p.Groups[i].Name) {
                p.Groups[j].Name = QStringLiteral("Renomear %1").arg(j).toStdString();
                SetCellText(m_gridUsers, j, 1, QString::fromStdString(p.Groups[j].Name));
            }
        }
    }

    for (int i = 1; i <= n; ++i) {
        UserGroup &g = p.Groups[i];
        if (GroupsAccepted) {
            const UserGroup &k = kept[i];
            g.AccelFactor = k.AccelFactor;
            g.ReductionFactor = k.ReductionFactor;
            g.LocationGiven = k.LocationGiven;
            g.GammaGiven = k.GammaGiven;
            g.ThetaGiven = k.ThetaGiven;
            g.Location = k.Location;
            g.Gamma = k.Gamma;
            g.Theta = k.Theta;
        } else {
            g.AccelFactor = 1;
            g.ReductionFactor = 1;
        }
    }

    {
        const QSignalBlocker block(m_comboGrupo);
        m_comboGrupo->clear();
        for (int i = 1; i <= n; ++i)
            m_comboGrupo->addItem(QString::fromStdString(p.Groups[i].Name));
    }
    selectGroupEntry(0);
    GroupsAccepted = true;
}
