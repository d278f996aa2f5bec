#include "data/SaveRecord.h"

#include "data/SaveRequest.h"

#include "data/AttachmentStore.h"
#include "data/AutoOffset.h"
#include "data/Balances.h"
#include "data/BillNumbering.h"
#include "data/CitedBills.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/KeyAllocator.h"
#include "data/NewBillTotals.h"
#include "data/PartnerNameKeys.h"
#include "data/Refusal.h"
#include "data/RowVersion.h"
#include "data/SaleReferences.h"
#include "data/SaveRun.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"

#include <mutex>
#include <optional>
#include <utility>

namespace arap {

namespace {

const QString SaveFailedText = QStringLiteral("保存失败！");

QString duplicateTextOf(int billflag, const SaveRecordOptions& options) {
    if (!options.duplicateText.isEmpty())
        return options.duplicateText;
    if (billflag == 200)
        return QStringLiteral("产品编号重复！");
    if (billflag == 201)
        return QStringLiteral("员工编号重复！");
    return QString();
}

/// Refuses a master record when another row of its table meets the duplicate condition, with
/// the insert's or the update's text. The record itself never counts as its own duplicate, and
/// a condition with an empty value tests nothing (an empty code or name is no identity). With
/// `madeCode` the code column's value is the code the engine has just made.
void duplicateTest(save::SaveRun& run, const SaveRequest& r, const QString& table,
                   const QString& keyColumn, const SaveRecordOptions& options,
                   const QString& madeCode = QString()) {
    QVector<ColumnValue> pairs = r.m_checkfld;
    for (ColumnValue& p : pairs) {
        p.value = BoundValue(p.value);
        if (!madeCode.isEmpty() && p.column.compare(run.codeColumn, Qt::CaseInsensitive) == 0)
            p.value = madeCode;
        if (p.value.typeId() == QMetaType::QString && p.value.toString().isEmpty())
            return;
    }
    save::Condition c = run.conditionFromPairs(table, pairs, true);
    if (c.isEmpty())
        return;
    if (r.updateflag == SaveUpdateFlag::Update)
        c.addNotEquals(keyColumn, r.m_pkid);
    if (run.scalarInt(QStringLiteral("select count(") + keyColumn + QStringLiteral(") from ") +
                          run.names.table(table) + QStringLiteral(" where ") + c.text,
                      c.params) == 0)
        return;
    if (r.updateflag == SaveUpdateFlag::Update && !options.duplicateUpdateText.isEmpty())
        throw Refusal(options.duplicateUpdateText);
    throw Refusal(duplicateTextOf(int(r.billflag), options));
}

void insertMaster(save::SaveRun& run, const SaveRequest& r, const SaveRecordOptions& options) {
    const QString table = run.names.tableName(r.m_tbname);
    const QString keyColumn = run.names.column(table, r.m_pkname);
    const bool master = run.modalflag == 0;
    if (master)
        duplicateTest(run, r, table, keyColumn, options);

    QString code = r.m_billcodde;
    if (!run.codeColumn.isEmpty()) {
        const QString codeColumn = run.names.column(table, run.codeColumn);
        if (code.isEmpty()) {
            code = MakeBillCode(run.connection, r.m_billid, options.twoyear, options.OperatorDept);
            // A made code is tested like a typed one: a stored code in another letter case, or
            // one typed past the rule's serials, must not be stored twice.
            if (master)
                duplicateTest(run, r, table, keyColumn, options, code);
        } else {
            save::Condition taken;
            taken.addEquals(codeColumn, code, true);
            // A typed code that any row already has gives way to the next number, silently.
            if (run.scalarInt(QStringLiteral("select count(") + keyColumn +
                                  QStringLiteral(") from ") + run.names.table(table) +
                                  QStringLiteral(" where ") + taken.text,
                              taken.params) > 0)
                code =
                    MakeBillCode(run.connection, r.m_billid, options.twoyear, options.OperatorDept);
        }
    }
    run.billCode = code;

    const int key = GetNextKey(run.connection, table);
    save::ColumnValues values = save::ColumnsOf(r.m_content, save::GivenColumns::Insert);
    // A new record starts at the table's first version.
    values.remove(RowVersionColumn);
    if (!run.codeColumn.isEmpty())
        values.setOwned(run.codeColumn, code);
    values.setOwned(r.m_pkname, key);
    run.insertRow(table, values);
    save::NoteCitations(run, table, values, true);
    run.masterKey = key;
    run.masterWritten = true;
}

/// Whether the request changes rows of the record beside its master row.
bool changesLines(const SaveRequest& r) {
    for (const DetailBlock& block : r.detailBlocks)
        if (!block.insertdata.isEmpty() || !block.editdata.isEmpty() || !block.deldata.isEmpty())
            return true;
    return false;
}

/// The stored record a save edits must still be what the window read: there, with the version
/// it read, a bill still in force. Refused otherwise; a record that is gone (deleted from
/// another window) never gets lines or attachments again. With `raise` the test is the write
/// that raises the version, for a save that changes the record's lines.
void guardRecord(save::SaveRun& run, const SaveRequest& r, const QString& table,
                 const QString& keyColumn, bool raise) {
    const save::RowGuard guard = run.guardOf(table, r.m_rowver);
    const QVariantList params = QVariantList{r.m_pkid} + guard.params;
    const QString where =
        QStringLiteral(" where ") + keyColumn + QStringLiteral("=?") + guard.condition;
    const bool passed =
        raise && guard.versioned
            ? run.execute(QStringLiteral("update ") + run.names.table(table) +
                              QStringLiteral(" set ") + run.versionRaise(table) + where,
                          params) > 0
            : run.scalarInt(QStringLiteral("select count(*) from ") + run.names.table(table) +
                                where,
                            params) > 0;
    if (!passed)
        run.refuseStale(table, r.m_pkname, r.m_pkid, r.m_rowver);
}

/// An edited bill whose typed code another bill of its table already holds would be stored
/// with that code: refused when the caller asks for the test.
void refuseTakenBillCode(save::SaveRun& run, const SaveRequest& r, const save::ColumnValues& values,
                         const QString& table, const QString& keyColumn,
                         const SaveRecordOptions& options) {
    if (options.takenBillCodeText.isEmpty() || run.modalflag != 1 || run.codeColumn.isEmpty())
        return;
    int at = -1;
    for (int i = 0; i < values.columns().size() && at < 0; ++i)
        if (values.columns().at(i).compare(run.codeColumn, Qt::CaseInsensitive) == 0)
            at = i;
    if (at < 0)
        return;
    save::Condition taken;
    taken.addEquals(run.names.column(table, run.codeColumn), values.values().at(at), true);
    taken.addNotEquals(keyColumn, r.m_pkid);
    if (run.scalarInt(QStringLiteral("select count(") + keyColumn + QStringLiteral(") from ") +
                          run.names.table(table) + QStringLiteral(" where ") + taken.text,
                      taken.params) > 0)
        throw Refusal(options.takenBillCodeText);
}

void updateMaster(save::SaveRun& run, const SaveRequest& r, const SaveRecordOptions& options) {
    const QString table = run.names.tableName(r.m_tbname);
    const QString keyColumn = run.names.column(table, r.m_pkname);
    if (run.modalflag == 0) {
        guardRecord(run, r, table, keyColumn, false);
        duplicateTest(run, r, table, keyColumn, options);
    }
    save::ColumnValues values = save::ColumnsOf(r.m_content, save::GivenColumns::Pairs);
    // The key is what identifies the record and links its lines, and the version is the
    // engine's to raise; a request never changes either.
    values.remove(r.m_pkname);
    values.remove(RowVersionColumn);
    refuseTakenBillCode(run, r, values, table, keyColumn, options);
    if (values.isEmpty()) {
        guardRecord(run, r, table, keyColumn, changesLines(r));
        return;
    }
    const save::RowGuard guard = run.guardOf(table, r.m_rowver);
    QStringList sets;
    for (const QString& column : values.columns())
        sets << run.names.column(table, column) + QStringLiteral("=?");
    if (guard.versioned)
        sets << run.versionRaise(table);
    const int changed =
        run.execute(QStringLiteral("update ") + run.names.table(table) + QStringLiteral(" set ") +
                        sets.join(',') + QStringLiteral(" where ") + keyColumn +
                        QStringLiteral("=?") + guard.condition,
                    values.values() + QVariantList{r.m_pkid} + guard.params);
    if (changed == 0)
        run.refuseStale(table, r.m_pkname, r.m_pkid, r.m_rowver);
    save::NoteCitations(run, table, values, true);
    run.masterWritten = true;
}

/// A receipt, payment or invoice in force whose new or edited lines cite a bill that is gone,
/// void, of another partner or side than the document or, with what every document in force
/// sets against it now, overdrawn, is refused: the bill its window read may have been voided,
/// moved to another partner or taken by another save meanwhile.
void refuseUncoveredCitedBills(save::SaveRun& run, const SaveRequest& r) {
    if (run.modalflag != 1 || (run.billflag != 1 && run.billflag != 2) || run.citedBills.isEmpty())
        return;
    const QString table = run.names.tableName(r.m_tbname);
    db::Statement document =
        run.connection.prepare(QStringLiteral("select companyid,billtype from ") +
                               run.names.table(table) + QStringLiteral(" where billstate=0 and ") +
                               run.names.column(table, r.m_pkname) + QStringLiteral("=?"));
    document.bind(1, run.masterKey);
    if (!document.step())
        return;
    const CoveringDocument covering{document.value(0).toLongLong(), document.value(1).toInt()};
    const OpenAmountColumn column =
        run.billflag == 1 ? OpenAmountColumn::Settlement : OpenAmountColumn::Invoicing;
    if (const std::optional<UncoveredBill> bill =
            FirstUncoveredBill(run.connection, column, run.citedBills, covering))
        throw Refusal(CoverRefusalText(*bill));
}

/// The partner of the receivable or payable bill an edit saves, as its row holds it now; none
/// for any other save.
std::optional<qint64> savedBillPartner(save::SaveRun& run, const SaveRequest& r) {
    if (run.modalflag != 1 || run.billflag != 0 || r.updateflag == SaveUpdateFlag::Insert)
        return std::nullopt;
    const QVariant partner = run.connection.scalar(
        QStringLiteral("select companyid from ss_sale where saleid=?"), {run.masterKey});
    if (partner.isNull())
        return std::nullopt;
    return partner.toLongLong();
}

/// The master phase: reference guard, duplicate test, code, key, master row.
void writeMaster(save::SaveRun& run, const SaveRequest& r, const SaveRecordOptions& options) {
    // A receivable or payable bill that other bills cite keeps its lines and amounts.
    if (run.modalflag == 1 && run.billflag == 0 && r.updateflag != SaveUpdateFlag::Insert)
        RefuseIfSaleReferenced(run.connection, r.m_pkid);
    if (r.updateflag == SaveUpdateFlag::Insert) {
        insertMaster(run, r, options);
    } else if (r.updateflag == SaveUpdateFlag::Update) {
        updateMaster(run, r, options);
    } else if (!r.m_tbname.isEmpty() && !r.m_pkname.isEmpty()) {
        // Only lines change; the record they belong to must still be as the window read it.
        // (The settings request names no master table.)
        const QString table = run.names.tableName(r.m_tbname);
        guardRecord(run, r, table, run.names.column(table, r.m_pkname), changesLines(r));
    }
}

} // namespace

SaveRecordOptions SaveRecordOptions::ForSession(const SessionState& session) {
    SaveRecordOptions options;
    options.OperatorName = session.OperatorName;
    options.OperatorDept = session.OperatorDept;
    options.twoyear = session.twoyear;
    options.AmountUnitText = session.AmountUnitText;
    return options;
}

namespace {

std::mutex observerMutex;
SaveRecordObserver& observerSlot() {
    static SaveRecordObserver observer;
    return observer;
}

} // namespace

SaveRecordObserver SetSaveRecordObserver(SaveRecordObserver observer) {
    std::lock_guard lock(observerMutex);
    return std::exchange(observerSlot(), std::move(observer));
}

SaveResult SaveRecord(const SaveRequest& request, const SaveRecordOptions& options) {
    SaveRecordObserver observer;
    {
        std::lock_guard lock(observerMutex);
        observer = observerSlot();
    }
    if (observer)
        observer(request, options);

    SaveResult result;
    result.m_billcode = request.m_billcodde;
    bool failed = false;
    StoredFiles files;
    const auto onFailure = [&](const std::exception& e) {
        if (const auto* refusal = dynamic_cast<const Refusal*>(&e))
            result.msg = refusal->text();
        else if (const QString text = ErrorLogMessage(e); text != QString::fromUtf8(RefusalMarker))
            WriteErrorLog(options.failureLogCode, text);
        failed = true;
    };
    try {
        db::Connection connection(PoolDataDef);
        save::SaveRun run(connection, request);
        run.codeColumn = request.m_nocode     ? QString()
                         : run.modalflag == 0 ? QStringLiteral("tablecode")
                                              : QStringLiteral("billcode");
        run.masterKey = request.m_pkid;
        run.billCode = request.m_billcodde;
        run.namesAsTyped = options.namesAsTyped;
        // A bill or the settings (not a master record) gets its balances recomputed.
        const bool recomputes = run.modalflag == 1 && run.billflag != 100;
        try {
            db::Transaction transaction(connection);
            // A new receivable or payable bill adds itself to its partner's totals.
            const bool newBill = run.modalflag == 1 && run.billflag == BalanceKind::Sale &&
                                 request.updateflag == SaveUpdateFlag::Insert;
            // A bill moved to another partner leaves that partner's totals too.
            const std::optional<qint64> formerPartner = savedBillPartner(run, request);
            writeMaster(run, request, options);
            save::WriteDetailChanges(run);
            save::WriteOffsetDocumentAmounts(run);
            save::RefuseMissingCitations(run);
            save::SaveAttachmentRows(run, files);
            save::WriteOperationLog(run, options.OperatorName);
            if (newBill && run.reversedBills.isEmpty()) {
                AddNewBillToPartnerTotals(connection, run.masterKey);
            } else if (recomputes) {
                RecalcBillBalance(connection, {run.billflag, run.masterKey});
                if (formerPartner && *formerPartner != savedBillPartner(run, request))
                    RecalcPartnerTotals(connection, *formerPartner);
                RecalcPartnerTotalsOfBills(connection, run.reversedBills);
            }
            refuseUncoveredCitedBills(run, request);
            if (run.modalflag == 1 && run.billflag == 0 &&
                (options.offsetCharges || options.offsetInvoices))
                AutoOffsetPrepayments(connection, {run.masterKey, options.offsetCharges,
                                                   options.offsetInvoices, options.AmountUnitText});
            // A partner's name keeps its key for the lists sorted by name.
            if (run.masterWritten && !request.m_tbname.isEmpty() &&
                run.names.tableName(request.m_tbname)
                        .compare(QLatin1String("aa_company"), Qt::CaseInsensitive) == 0)
                KeepPartnerNameKeys(connection);
            if (options.companionWrites)
                options.companionWrites(connection);
            if (options.finalCheck)
                if (const QString refused = options.finalCheck(connection); !refused.isEmpty())
                    throw Refusal(refused);
            // A save that writes nothing (no master row, no change row, no recomputation)
            // commits nothing and names no record.
            if (run.masterWritten || recomputes ||
                run.deleteTotal + run.insertTotal + run.editTotal > 0) {
                transaction.commit();
                result.m_pkid = run.masterKey;
            }
        } catch (const std::exception& e) {
            onFailure(e);
        }
        result.m_billcode = run.billCode;
    } catch (const std::exception& e) {
        onFailure(e);
    } catch (...) {
        files.removeAll();
        throw;
    }
    if (failed) {
        files.removeAll();
        result.m_pkid = 0;
        if (result.msg.isEmpty())
            result.msg = SaveFailedText;
    } else {
        files.keep();
    }
    return result;
}

} // namespace arap
