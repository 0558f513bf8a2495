/*
 * Defines the application-wide globals with their start values, and the resets that move them
 * between start-up, closing a product and a full reset. ResetAppState returns every global, the
 * private folder included, to the value given at its definition. ResetRecordOnClose clears the
 * record's series only when no product is loaded. InitialiseAppState sets the folder that
 * PathInAppFolder, and so both database paths, are built on; paths built before it, or after
 * ResetAppState, rest on an empty folder.
 */
#include "AppState.h"

#include <QDir>

ProductData CurrentProduct;
qint64 CurrentProductVersion = 0;
// One element, the origin 0 with no failure times: the form each reset puts the sample back to.
std::vector<double> FailureSample(1);
FittedParametersRecord FittedParameters;

QString DatabasePath;
QString BackupPath;
// A single empty name fills the unused element 0.
QStringList ProductNames{QString()};
QString FailureUnit;
float ScaleX = 1;
float ScaleY = 1;

bool UnsavedChanges = false;
bool GroupsAccepted = false;
bool GeneralDataAccepted = false;
bool ProductLoaded = false;
bool SampleReady = false;
std::uint32_t SampleGeneration = 0;
bool GridSelected = false;
bool ListRemoveMode = false;
bool ListConfirmed = false;

std::int16_t SingleLotView = 0;
std::int16_t MultiLotView = 0;
std::int16_t ChartCopyFormat = ChartCopyMetafile;

namespace {
QString g_appFolder;
}

void ResetAppState()
{
    CurrentProduct = ProductData{};
    CurrentProductVersion = 0;
    FailureSample.assign(1, 0.0);
    FittedParameters = FittedParametersRecord{};
    g_appFolder.clear();
    DatabasePath.clear();
    BackupPath.clear();
    ProductNames = QStringList{QString()};
    FailureUnit.clear();
    ScaleX = 1;
    ScaleY = 1;
    UnsavedChanges = false;
    GroupsAccepted = false;
    GeneralDataAccepted = false;
    ProductLoaded = false;
    SampleReady = false;
    SampleGeneration = 0;
    GridSelected = false;
    ListRemoveMode = false;
    ListConfirmed = false;
    SingleLotView = 0;
    MultiLotView = 0;
    ChartCopyFormat = ChartCopyMetafile;
}

void ResetRecordOnClose()
{
    UnsavedChanges = false;
    // With a product loaded its series stay as they are; otherwise each indexed series goes back
    // to its lone element 0, the month count to 0 and Returns to empty.
    if (!ProductLoaded) {
        CurrentProductVersion = 0;
        ProductData &p = CurrentProduct;
        p.Groups.assign(1, UserGroup{});
        p.WarrantyCumFailures.assign(1, 0.0);
        p.IntervalProb.assign(1, SingleRow{});
        p.FailuresPerPeriod.assign(1, 0);
        p.PostsPerPeriod.assign(1, 0);
        p.ClaimsPerPeriod.assign(1, 0);
        p.LotCumFailures.assign(1, 0.0);
        p.LotPeriodShares.assign(1, SingleRow{});
        p.SalesVolume.assign(1, 0.0);
        p.SalesMonth.assign(1, std::string());
        p.SalesYear.assign(1, std::string());
        p.PeriodSales.assign(1, 0.0);
        p.GainCurve.assign(1, 0.0);
        p.SalesMonths = 0;
        p.Returns.clear();
    }
    // The sample is emptied whether or not a product is loaded.
    FailureSample.assign(1, 0.0);
    ListRemoveMode = false;
}

void InitialiseAppState(const QString &appFolder)
{
    g_appFolder = appFolder;
    // Only this flag is written here; the others keep whatever they hold.
    ProductLoaded = false;
    DatabasePath = PathInAppFolder(QStringLiteral("Produtos.MDB"));
    BackupPath = PathInAppFolder(QStringLiteral("Backup_of_Produtos.MDB"));
    ChartCopyFormat = ChartCopyMetafile;
}

QString PathInAppFolder(const QString &fileName)
{
    // QDir::filePath joins the name to the folder, and returns an absolute fileName unchanged.
    return QDir(g_appFolder).filePath(fileName);
}
