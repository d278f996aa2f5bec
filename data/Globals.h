#pragma once
#include <QColor>
#include <QString>

// Program-wide values that every unit reads: constants, and values the program entry sets once
// before any worker exists (version, program folder, run identity, connection-definition names,
// query views, the site and update addresses of config.ini). The operator, the settings and the
// new-bill defaults are not here: they live in the GUI thread's session state (SessionState.h).
namespace arap {

// Version and identity.
inline constexpr double ProgramVersion = 27.1;
inline constexpr int MajorVersion = 27;
inline constexpr int BuildNumber = 2026103001;
inline constexpr int DataVersion = 26;
inline constexpr int VersionTagS = 1;
inline const QString ProgramTitle = QStringLiteral("禾朗应收应付管理软件");
inline QString OfficialSiteAddress;
inline const QString CopyrightText = QStringLiteral("Copyright © 2026 禾朗软件 版权所有");
inline const QString CopyrightLabel = QStringLiteral("© 禾朗软件");

/// The version rounded to one decimal and printed with one decimal ("27.1").
QString VersionToText(double version);
/// VersionToText(ProgramVersion).
QString VersionText();

// Folder, run identity and connection-definition names.
inline QString ProgramFolder;
inline QString RunId;
inline QString PoolDataDef;
inline QString PoolGridDef;
inline QString PoolUpdateDef;

// Shared texts.
inline const QString WaitLoadText = QStringLiteral("正在加载数据，请稍候......");
inline const QString WaitSaveText = QStringLiteral("正在保存数据，请稍候......");
inline const QString WaitDeleteText = QStringLiteral("正在删除数据，请稍候......");
inline const QString WaitGridText = QStringLiteral("正在配置表格，请稍候......");
inline const QString WaitBackupText = QStringLiteral("正在备份数据，请稍候......");
inline const QString NoDataText = QStringLiteral("提示：当前没有可显示的数据！");

// Paging: the totals of the most recent select made on the calling thread.
inline thread_local int PageCount = 0;
inline thread_local int RecordTotal = 0;

// Cell colours.
inline const QColor CellFontColor1{196, 29, 127};
inline const QColor CellFontColor2{33, 33, 33};
inline const QColor CellFontColor3{33, 33, 33};
inline const QColor CellFontColor4{211, 47, 47};
inline const QColor CellFontColor5{33, 33, 33};
inline const QColor CellFontColor6{174, 87, 0};
inline const QColor CellFontColor7{89, 89, 89};
inline const QColor CellFontColor8{211, 47, 47};
inline const QColor CellFontColor9{46, 125, 50};
inline const QColor FixedCellBackColor{231, 231, 231};

// Printing and update texts.
inline QString PrintSaleFields;
inline QString PrintSaleDetailFields;
inline QString PrintChargeFields;
inline QString PrintChargeDetailFields;
inline QString UpdateInfoAddress;
inline QString UpdateDownloadAddress;
inline QString UpdaterPath;
inline int UpdateBuildNumber = 0;
inline bool UpdateIdle = true;

/// A shared query view: a FROM text (a parenthesised join) and its field list.
struct QueryView {
    QString from;
    QString fields;
};

inline QueryView CompanyView;
inline QueryView GoodsView;
inline QueryView SaleView;
inline QueryView ChargeView;
inline QueryView ChargeDetailView;
inline QueryView InvoiceView;
inline QueryView InvoiceDetailView;

/// Sets the fixed globals of the program entry: versions, the run identifier and
/// connection-definition names for `programFolder`, and the seven query views; puts the session
/// state back to no operator and default settings.
void InitProgramGlobals(const QString& programFolder);

/// The run identifier: "yyyymmdd_hhmmsszzz_" and 19 hexadecimal digits of a new GUID.
QString MakeRunId();

/// The application title: ProgramTitle followed by the version text.
QString ApplicationTitle();

/// Business data file name and its full path in the program folder.
QString DataFileName();
QString GridFileName();
QString UpdateFileName();

} // namespace arap
