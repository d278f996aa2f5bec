/*
 * Builds the names, texts and query views the rest of the program reads from shared globals.
 * VersionToText is the base: the title, the three database file names and the
 * connection-definition names all end in or contain its result. InitProgramGlobals ties the parts
 * together, taking one new run identifier and putting it in front of each connection-definition
 * name. The views are plain SQL fragments, a FROM text and a field list that belong together
 * through the table aliases a, b and c.
 */
#include "data/Globals.h"

#include "data/SessionState.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"

#include <QUuid>
#include <cmath>
#include <cstdio>

namespace arap {

QString VersionToText(double version) {
    const long double scaled = std::floor(static_cast<long double>(version) * 10.0L + 0.5L);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(scaled / 10.0L));
    return QString::fromLatin1(buffer);
}

QString VersionText() {
    return VersionToText(ProgramVersion);
}

QString ApplicationTitle() {
    return ProgramTitle + VersionText();
}

// The bare name without a folder, "TP_datacfg27.1.db" at version 27.1. A new ProgramVersion
// therefore changes the name of all three databases.
QString DataFileName() {
    return QStringLiteral("TP_datacfg") + VersionText() + ".db";
}
QString GridFileName() {
    return QStringLiteral("TP_gridcfg") + VersionText() + ".db";
}
QString UpdateFileName() {
    return QStringLiteral("TP_updatecfg") + VersionText() + ".db";
}

QString MakeRunId() {
    // Read once, so the date and the time part can't fall on different sides of midnight.
    const QDateTime now = Clock::now();
    QString guid = QUuid::createUuid().toString(QUuid::Id128).toUpper();
    return now.toString(QStringLiteral("yyyyMMdd")) + '_' +
           now.toString(QStringLiteral("HHmmsszzz")) + '_' + guid.left(19);
}

namespace {
// by_limitdays is empty unless billstate is 0 and j_w_amt isn't 0. Without a limit date it counts
// days since actdate; a limit date of today already reads "已逾期0天", tomorrow's "剩余1天". by_plan is a
// percentage, 50 of 200 giving 25; a zero t_amt is divided as 1.
const char* const kSaleViewFields =
    "a.*,IIF(a.billstate=0 and j_w_amt<>0,IIF(a.limitdate is null,'已记账'||CStr(datediff('d',"
    "a.actdate,Now()))||'天',(IIF(datediff('d',a.limitdate,Now())>=0,'已逾期'||CStr(datediff('d',"
    "a.limitdate,Now()))||'天','剩余'||CStr(datediff('d',Now(),a.limitdate))||'天'))),'') as "
    "by_limitdays,(a.j_y_amt*1.0/IIF(a.t_amt=0,1,a.t_amt))*100 as by_plan,b.name as "
    "by_companyname,b.act_s_days as by_act_s_days,b.act_f_days as by_act_f_days,b.s_disc as "
    "by_s_disc,c.name as by_companytype";

// Fields shared by both detail views; %1 takes the two amount fields in which they differ. Alias b
// must be ss_sale.
const char* const kDetailViewCommon =
    "a.*,b.billcode as by_billcode,b.actdate as by_actdate,b.limitdate as by_limitdate,b.btax as "
    "by_btax,b.t_amt as by_t_amt,%1,b.billdate as by_billdate,b.op_name as by_op_name,b.zg_name "
    "as by_zg_name,b.kj_name as by_kj_name,b.jbr_name as by_jbr_name,b.ywy_name as by_ywy_name,"
    "b.department_name as by_department_name,b.ywxm_name as by_ywxm_name,b.m_remark as "
    "by_m_remark";
} // namespace

void InitProgramGlobals(const QString& programFolder) {
    ResetSession();
    ProgramFolder = programFolder;
    // Must come before the three names below, which copy its value.
    RunId = MakeRunId();
    const QString version = VersionText();
    PoolDataDef = RunId + "_Pool_Clt_DBName_" + version;
    PoolGridDef = RunId + "_Pool_Clt_GridCfg_" + version;
    PoolUpdateDef = RunId + "_Pool_Clt_UpdateCfg_" + version;

    CompanyView = {QStringLiteral("(aa_company a left join aa_companytype b on "
                                  "a.companytypeid=b.companytypeid)"),
                   QStringLiteral("a.*,b.levelcode,b.name as by_companytype")};
    GoodsView = {QStringLiteral("(aa_goods a left join aa_goodstype b on "
                                "a.goodstypeid=b.goodstypeid)"),
                 QStringLiteral("a.*,b.levelcode,b.name as by_goodstype")};
    SaleView = {QStringLiteral("((ss_sale a left join aa_company b on a.companyid=b.companyid) "
                               "left join aa_companytype c on b.companytypeid=c.companytypeid)"),
                QString::fromUtf8(kSaleViewFields)};
    ChargeView = {QStringLiteral("((ss_charge a left join aa_company b on a.companyid=b.companyid) "
                                 "left join aa_companytype c on b.companytypeid=c.companytypeid)"),
                  QStringLiteral("a.*,b.name as by_companyname,c.name as by_companytype")};
    ChargeDetailView = {
        QStringLiteral("(ss_chargedetail a left join ss_sale b on a.saleid=b.saleid)"),
        QString::fromUtf8(kDetailViewCommon)
            .arg(QStringLiteral("b.j_y_amt as by_j_y_amt,b.j_w_amt as by_j_w_amt"))};
    InvoiceView = {
        QStringLiteral("((ss_invoice a left join aa_company b on a.companyid=b.companyid) "
                       "left join aa_companytype c on b.companytypeid=c.companytypeid)"),
        QStringLiteral("a.*,b.name as by_companyname,c.name as by_companytype")};
    InvoiceDetailView = {
        QStringLiteral("(ss_invoicedetail a left join ss_sale b on a.saleid=b.saleid)"),
        QString::fromUtf8(kDetailViewCommon)
            .arg(QStringLiteral("b.p_y_amt as by_p_y_amt,b.p_w_amt as by_p_w_amt"))};
}

} // namespace arap
