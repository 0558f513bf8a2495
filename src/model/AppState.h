#pragma once

// The application-wide state: the one product record, the failure sample, the last fit, the
// database paths and the flags through which the windows coordinate. There is no other copy.

#include "ProductData.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

inline constexpr std::int16_t ChartCopyBitmap = 1;
inline constexpr std::int16_t ChartCopyMetafile = 2;

extern ProductData CurrentProduct;
// The stored version of CurrentProduct when it was loaded or last saved (0: never stored); a save
// of the product opened is refused when another save came in between.
extern qint64 CurrentProductVersion;
extern std::vector<double> FailureSample; // element 0 is the origin, always 0
extern FittedParametersRecord FittedParameters;

extern QString DatabasePath;
extern QString BackupPath;
extern QStringList ProductNames; // element 0 unused, as every series
extern QString FailureUnit;
extern float ScaleX;
extern float ScaleY;

extern bool UnsavedChanges;
extern bool GroupsAccepted;
extern bool GeneralDataAccepted;
extern bool ProductLoaded;
// The record's failure sample and curves stand for the product's data. Written by the owner of
// the analysis results (src/app/AnalysisResults) alone, as is the count below.
extern bool SampleReady;
// Counts the successful runs that drew a failure sample: a window showing the figures of one run
// knows by it whether they still are the record's.
extern std::uint32_t SampleGeneration;
extern bool GridSelected;
extern bool ListRemoveMode;
extern bool ListConfirmed;

extern std::int16_t SingleLotView; // 0 cumulative failures, 1 failures per period
extern std::int16_t MultiLotView;  // 0 failures, 1 gain vs. loss, 2 service, 3 table
extern std::int16_t ChartCopyFormat;

// Puts every global back to its start value (paths empty, ChartCopyFormat metafile).
void ResetAppState();

// The record side of closing a product: UnsavedChanges cleared, the record's series and its
// version emptied when ProductLoaded is false, FailureSample emptied, ListRemoveMode cleared.
void ResetRecordOnClose();

// The start-up steps that need no window: paths beside the program, ProductLoaded cleared, the
// chart copy format. appFolder is the folder of the executable.
void InitialiseAppState(const QString &appFolder);

// Full path of a file in the program's folder, as the paths above are built.
QString PathInAppFolder(const QString &fileName);
