#pragma once
#include <QColor>
#include <QString>

// Program-wide values that every unit reads. The program entry sets the fixed ones before any
// worker exists; the login and the settings load rewrite the operator and settings values.
namespace arap {

// Version and identity.
inline double ProgramVersion = 27.1;
inline int MajorVersion = 27;
inline int BuildNumber = 2026103001;
inline int DataVersion = 5;
inline int VersionTagS = 1;
inline QString ProgramTitle = QStringLiteral("禾朗应收应付管理软件");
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

// Paging. PageCount and RecordTotal hold the totals of the most recent select made on the
// calling thread.
inline int PageSize = 30;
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

// Start-up and window-selection flags.
inline bool LoginOk = false;
inline bool LoginWindowFirstShow = true;
inline bool CompanyWindowFirstShow = true;
inline int CopyBillId = 0;
inline int CopyDetailBillId = 0;
inline int CurrentBillKind = 0;
inline int QuerySide = 0;
inline int ReportSide = 0;

// Logged-in operator.
inline QString OperatorName;
inline QString OperatorRole;
inline int OperatorId = 0;
inline QString OperatorDept;
inline QString OperatorRights;
inline int IdleMinutes = 0;
inline bool PrintPreview = false;
inline bool PrintAfterSave = false;
inline QString SalesmanName;

// Company record and settings texts.
inline QString CompanyName;
inline QString CompanyContact;
inline QString CompanyPhone;
inline QString CompanyFax;
inline QString CompanyAddress;
inline QString CompanyZip;
inline QString SoftName;
inline QString AmountUnitText;

// New-bill defaults.
inline QString DefaultChargeItem;
inline QString DefaultChargeType;
inline QString DefaultChargeAccount;
inline QString DefaultInvoiceType;
inline QString DefaultBadCause;
inline QString DefaultReviewer;
inline QString DefaultAccountant;
inline QString DefaultHandler;

// System settings (rows of xt_accountset with typeflag 0) named by their keys; the values below
// hold until the first settings load. Also settings: PageSize, SoftName, AmountUnitText.
inline bool amtminus = false;     // bill amounts may be negative
inline bool printfixed = false;   // selected bills print as one report
inline bool lower2upper = false;  // partner names in upper case
inline bool editbillcode = false; // the bill number can be typed
inline bool editbilldate = false; // the bill date can be changed
inline int ysdfpfs = 0;           // tax option of a new receivable bill
inline int yfdfpfs = 0;           // tax option of a new payable bill
inline int ysahead = 0;           // days the due reminders look ahead
inline bool handselbill = false;  // bills to offset are picked by hand
inline bool twoyear = false;      // generated codes carry a two-digit year
// Decimals and thousands separators (on when exactly 1) of quantities, prices, amounts, ratios.
inline int point_qty = 0;
inline int point_price = 0;
inline int point_amt = 0;
inline int point_ratio = 0;
inline int comma_qty = 0;
inline int comma_price = 0;
inline int comma_amt = 0;

// Printing and update texts.
inline QString PrintSaleFields;
inline QString PrintSaleDetailFields;
inline QString PrintChargeFields;
inline QString PrintChargeDetailFields;
inline QString PrintedBillCode;
inline QString ExportImageFolder;
inline QString LatestVersionText;
inline QString LatestTitle;
inline QString LatestContent;
inline QString UpdateInfoAddress;
inline QString UpdateDownloadAddress;
inline QString UpdaterPath;
inline int UpdateBuildNumber = 0;
inline bool UpdateIdle = true;

// Main window: its client size for new child windows, and the due-reminders switch
// (config.ini [Other] warntype) as the first start read it.
inline int MainClientWidth = 0;
inline int MainClientHeight = 0;
inline int WarnType = 0;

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

/// Sets a program-wide value on the GUI thread. Workers of open windows may be reading it at that
/// moment (a reload after a leave-lock sets the same values again), so an unchanged value is left
/// alone and those readers never meet a write.
template <typename T> void AssignGlobal(T& global, const T& value) {
    if (!(global == value))
        global = value;
}

/// Sets the fixed globals of the program entry: versions, flags, texts, the run identifier and
/// connection-definition names for `programFolder`, and the seven query views.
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
