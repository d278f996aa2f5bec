#include "import/ImportMasterRecords.h"

#include "app/NameCode.h"
#include "bills/BillFrameModel.h"
#include "data/Globals.h"
#include "data/NumberFormats.h"
#include "data/SaveRequest.h"
#include "import/ImportKindProfile.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <optional>

namespace arap {
namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

/// The columns every record the import creates carries: when and by whom.
void appendStamp(QVector<ColumnValue>& values, const ImportRun& run) {
    const QDateTime now = Clock::now();
    values.append({QStringLiteral("startdate"), now.date().toString(DateFormat)});
    values.append({QStringLiteral("updatetime"), now.toString(TimeFormat)});
    values.append({QStringLiteral("updateop"), run.session.OperatorName});
}

/// The first value of a one-column lookup, or an invalid value when no row matches.
QVariant firstValue(db::Connection& connection, const QString& sql, const QVariantList& params) {
    db::Statement statement = connection.prepare(sql);
    statement.bindAll(params);
    return statement.step() ? statement.value(0) : QVariant();
}

/// The key of the category named `name`: 0 for an empty name (no category given), none when no
/// category has that name (the import never creates one).
std::optional<qint64> categoryKey(ImportContext& context, const QString& name) {
    if (name.isEmpty())
        return 0;
    const ImportKindProfile& p = context.profile;
    const QVariant key = firstValue(context.lookups(),
                                    "select " + p.categoryColumn + " from " + p.categoryTable +
                                        " where name=? collate nocase order by name limit 1",
                                    {name});
    if (!key.isValid())
        return std::nullopt;
    return key.toLongLong();
}

bool isNumberColumn(const QString& column) {
    static const QStringList numbers = {"pprice", "sprice", "act_s_days", "act_f_days", "s_disc"};
    return numbers.contains(column);
}

} // namespace

ImportContext::ImportContext(const ImportRun& run)
    : run(run), profile(ImportKindProfileOf(run.kind)),
      connection_(std::make_unique<db::Connection>(PoolDataDef)) {}

ImportContext::~ImportContext() = default;

SaveRecordOptions ImportContext::saveOptions() const {
    SaveRecordOptions options = SaveRecordOptions::ForSession(run.session);
    // A sheet's business item, staff and department are its own texts: the import stores
    // them as given, where a window offers only the lists' names.
    options.namesAsTyped = true;
    return options;
}

InsertedRecord InsertImportedRecord(ImportContext& context, int recordKind,
                                    QVector<ColumnValue> values, const QString& code) {
    const ImportKindProfile& p = ImportKindProfileOf(recordKind);
    SaveRequest request(recordKind == 0 ? SaveBillKind::Product : SaveBillKind::Company,
                        SaveUpdateFlag::Insert);
    request.m_tbname = p.table;
    request.m_pkname = p.keyColumn;
    request.m_content = std::move(values);
    request.m_billcodde = code;
    request.m_billid = p.numberingRule;
    // The test runs inside the save's transaction and ignores letter case; an empty code is no
    // identity, so only the code the rule makes for it is tested.
    request.m_checkfld = {{QStringLiteral("tablecode"), code}};
    SaveRecordOptions options = context.saveOptions();
    options.duplicateText = p.checkCaption + QStringLiteral("重复！");
    // A record the import could not store is the import's own failure, logged as such; a bill's
    // save keeps the engine's code.
    options.failureLogCode = QStringLiteral("A_10001");
    const SaveResult saved = SaveRecord(request, options);
    return {saved.msg, saved.m_pkid, saved.m_billcode};
}

QString ImportMasterRow(ImportContext& context, int row) {
    const ImportRun& run = context.run;
    const ImportKindProfile& p = context.profile;
    QVector<ColumnValue> values;
    QString code;
    for (qsizetype i = 0; i < run.mapping.size() && i < p.fields.size(); ++i) {
        if (run.mapping[i].column.isEmpty())
            continue;
        const QString cell = ImportCellText(run.sheet, row, run.mapping[i].column);
        const QString& column = p.fields[i].column;
        if (column == QLatin1String("tablecode")) {
            code = cell;
        } else if (column == QLatin1String("name")) {
            const QString name =
                run.kind == 1 && run.session.lower2upper ? UpperCaseLatin(cell) : cell;
            values.append({column, name});
            values.append({QStringLiteral("namecode"), MakeNameCode(name)});
        } else if (column == p.categoryColumn) {
            // A category the sheet names that is not there refuses the row: stored without it,
            // the record would lose what was typed while its line said it was imported.
            const std::optional<qint64> key = categoryKey(context, cell);
            if (!key)
                return QStringLiteral("%1“%2”不存在！").arg(run.mapping[i].caption, cell);
            values.append({column, *key});
        } else if (isNumberColumn(column)) {
            const QString refused = ImportNumberRefusal(run.mapping[i].caption, cell);
            if (!refused.isEmpty())
                return refused;
            // A blank cell gives nothing, as a column the sheet leaves out: the record starts
            // as a new one of the window does (the usual terms, no discount). A discount of 0
            // would price every line of the partner's bills at nothing. A text that holds no
            // number is 0.
            if (!cell.isEmpty())
                values.append({column, ImportNumber(cell, 0)});
        } else {
            values.append({column, cell});
        }
    }
    appendStamp(values, run);
    return InsertImportedRecord(context, run.kind, std::move(values), code).msg;
}

QString FindOrCreateGoods(ImportContext& context, MemTable& lines, const GoodsLine& line) {
    // The line is calculated before any product is made for it, so that a line whose amounts the
    // program cannot hold leaves no product behind.
    const int at = lines.appendRow();
    lines.setValue(at, QStringLiteral("qty"), line.qty);
    lines.setValue(at, QStringLiteral("lossrate"), line.lossrate);
    lines.setValue(at, QStringLiteral("abqty"), line.abqty);
    lines.setValue(at, QStringLiteral("price"), line.price);
    lines.setValue(at, QStringLiteral("disc"), line.disc);
    lines.setValue(at, QStringLiteral("d_remark"), line.remark);
    for (int i = 0; i < 6; ++i)
        lines.setValue(at, QStringLiteral("suserdef%1").arg(i + 1), line.userdef.value(i));
    CalcSaleLine(lines, at, LineDecimals::FromSettings(context.run.session));
    for (const char* calculated :
         {"qty", "lossqty", "price", "newprice", "discamt", "lossamt", "abamt", "amt", "oldamt"}) {
        if (!IsShowableNumber(lines.number(at, QLatin1String(calculated)))) {
            lines.deleteRow(at);
            return QStringLiteral("产品“%1”的金额超出允许的数值范围！")
                .arg(line.name.isEmpty() ? line.code : line.name);
        }
    }
    QStringList tests;
    QVariantList params;
    if (!line.code.isEmpty()) {
        tests << QStringLiteral("tablecode=? collate nocase");
        params << line.code;
    }
    if (!line.name.isEmpty()) {
        tests << QStringLiteral("name=? collate nocase");
        params << line.name;
    }
    qint64 key = 0;
    QString code = line.code, name = line.name, model = line.model, unit = line.unit;
    bool found = false;
    if (!tests.isEmpty()) {
        db::Statement find = context.lookups().prepare(
            "select goodsid,tablecode,name,goodsmodal,unit_name from aa_goods where " +
            tests.join(QStringLiteral(" or ")) + " order by goodsid limit 1");
        find.bindAll(params);
        if (find.step()) {
            found = true;
            key = find.value(0).toLongLong();
            code = find.value(1).toString();
            name = find.value(2).toString();
            model = find.value(3).toString();
            unit = find.value(4).toString();
        }
    }
    if (!found) {
        const bool receivable = context.profile.side == 1;
        QVector<ColumnValue> values = {
            {QStringLiteral("name"), line.name},
            {QStringLiteral("namecode"), MakeNameCode(line.name)},
            {QStringLiteral("goodsmodal"), line.model},
            {QStringLiteral("unit_name"), line.unit},
            {receivable ? QStringLiteral("sprice") : QStringLiteral("pprice"), line.price}};
        appendStamp(values, context.run);
        // A new product takes the next code of its rule, never the sheet's.
        const InsertedRecord made = InsertImportedRecord(context, 0, std::move(values), {});
        if (!made.msg.isEmpty()) {
            lines.deleteRow(at);
            return made.msg;
        }
        key = made.key;
        code = made.code;
    }
    lines.setValue(at, QStringLiteral("goodsid"), key);
    lines.setValue(at, QStringLiteral("tablecode"), code);
    lines.setValue(at, QStringLiteral("name"), name);
    lines.setValue(at, QStringLiteral("goodsmodal"), model);
    lines.setValue(at, QStringLiteral("unit_name"), unit);
    return {};
}

ImportedPartner FindOrCreateCompany(ImportContext& context, int flag, const QString& name) {
    if (flag != 0)
        return {};
    const bool receivable = context.profile.side == 1;
    const QString sideFlag = receivable ? QStringLiteral("khflag") : QStringLiteral("csflag");
    const QString otherFlag = receivable ? QStringLiteral("csflag") : QStringLiteral("khflag");
    // Of partners sharing the name, one of the bill's side, then one of neither side, and only
    // then one of the other side, which the bill would give a balance of both sides.
    db::Statement found = context.lookups().prepare(
        QStringLiteral("select companyid,name,coalesce(%1,0)=1 from aa_company where useflag=0 "
                       "and name=? collate nocase order by case when coalesce(%1,0)=1 then 0 "
                       "when coalesce(%2,0)=1 then 2 else 1 end,companyid limit 1")
            .arg(sideFlag, otherFlag));
    found.bindAll({name});
    if (found.step())
        return {{}, found.value(0).toInt(), found.value(1).toString(), !found.value(2).toBool()};
    QVector<ColumnValue> values = {{QStringLiteral("name"), name},
                                   {QStringLiteral("namecode"), MakeNameCode(name)}};
    appendStamp(values, context.run);
    values.append({QStringLiteral("khflag"), receivable ? 1 : 0});
    values.append({QStringLiteral("csflag"), receivable ? 0 : 1});
    const InsertedRecord made = InsertImportedRecord(context, 1, std::move(values), {});
    return {made.msg, made.key, name, false};
}

void GiveSideFlagToPartner(db::Connection& connection, qint64 key, bool receivable) {
    // Only a partner that lacks the flag is written, so the others keep their row version.
    connection.execute(receivable ? QStringLiteral("update aa_company set khflag=1 where "
                                                   "companyid=? and coalesce(khflag,0)<>1")
                                  : QStringLiteral("update aa_company set csflag=1 where "
                                                   "companyid=? and coalesce(csflag,0)<>1"),
                       {key});
}

} // namespace arap
