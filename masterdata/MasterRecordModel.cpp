/*
 * Carries one master-data record between its database row, the values a window shows and the
 * request that saves it. A read row passes through shownValue to the window. Values coming back
 * pass through it again, so that an update can compare like with like, and then through
 * storedValue into the request. The loaded row in FDM_Edit1 and RecordKey decide whether a save
 * updates or inserts, so a successful save must be handed to TakeSaved before the next request is
 * built. The static routines take what they need as arguments and use no model state, which lets
 * them run on a worker.
 */
#include "masterdata/MasterRecordModel.h"

#include "data/ChangePacking.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/SelectBuilder.h"
#include "data/SessionState.h"

#include <algorithm>

namespace arap {

namespace {

// Stands in for the engine's answer when a save ends in an exception.
const QString SaveFailedText = QStringLiteral("保存失败！");
// Follows the field's label in a refusal, so it starts in mid-sentence.
const QString EmptyInputText = QStringLiteral("不能为空，请重新输入！");

// The kinds whose empty value an insert may leave out; numbers and flags are not among them, so a
// 0 or false is still written.
bool isTextKind(RecordValueKind kind) {
    return kind == RecordValueKind::Text || kind == RecordValueKind::Memo ||
           kind == RecordValueKind::Pick || kind == RecordValueKind::Choice;
}

/// A stored value as the field shows it; a null reads as empty, 0 or false.
QVariant shownValue(const RecordField& f, const QVariant& stored) {
    // The result type is fixed by the kind: a null day count and a typed 0 both become 0.0 and
    // compare equal, so an untouched null is not taken for a change.
    switch (f.kind) {
    case RecordValueKind::Days:
    case RecordValueKind::Ratio:
    case RecordValueKind::Price:
        return stored.toDouble();
    case RecordValueKind::Flag:
        return stored.toInt() != 0;
    case RecordValueKind::Category:
        return stored.toInt();
    case RecordValueKind::Date:
        // A date and time keeps its date only.
        return stored.toString().left(10);
    default:
        return stored.toString();
    }
}

/// A shown value as it is written: flags 1 or 0, day counts whole numbers, no category NULL.
QVariant storedValue(const RecordField& f, const QVariant& shown) {
    // The reverse of shownValue, with 2.6 days written as 3. An empty date goes out as NULL rather
    // than as an empty text.
    switch (f.kind) {
    case RecordValueKind::Days:
        return qint64(qRound64(shown.toDouble()));
    case RecordValueKind::Ratio:
    case RecordValueKind::Price:
        return shown.toDouble();
    case RecordValueKind::Flag:
        return shown.toBool() ? 1 : 0;
    case RecordValueKind::Category:
        if (shown.toInt() == 0)
            return f.noneIsZero ? QVariant(0) : QVariant();
        return shown.toInt();
    case RecordValueKind::Date:
        return shown.toString().isEmpty() ? QVariant() : QVariant(shown.toString());
    default:
        return shown.toString();
    }
}

/// Whether a required text counts as not given: the empty text, or, where the kind says so,
/// blanks and control characters alone (up to U+0020: a wide blank is a character typed).
bool missing(const RecordKind& kind, const QVariant& v) {
    const QString text = v.toString();
    if (!kind.blankIsEmpty)
        return text.isEmpty();
    // An empty text passes this test too, since all_of holds for an empty range; a space followed
    // by a tab is missing, while a space and a letter is not.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0x20; });
}

// Drops the last character whatever it is, so captions are expected to end in their colon: "名称："
// gives "名称".
QString labelLessColon(const QString& caption) {
    return caption.isEmpty() ? QString() : caption.left(caption.size() - 1);
}

} // namespace

// The kind is kept by reference and must outlive the model; the presets are the model's own copy,
// because NewRecordValues removes entries from it.
MasterRecordModel::MasterRecordModel(const RecordKind& kind, qint64 editKey, QVariantMap presets)
    : OpenMode(editKey > 0 ? 1 : 0), RecordKey(editKey), kind_(kind), presets_(std::move(presets)) {
}

// Without a row, or where the row lacks a column, the field reads as null and so gets its kind's
// empty value. The result therefore has an entry for every field of the kind.
RecordValues MasterRecordModel::LoadedValues() const {
    RecordValues values;
    const bool hasRow = FDM_Edit1.rowCount() > 0;
    for (const RecordField& f : kind_.fields) {
        const QVariant stored =
            hasRow && FDM_Edit1.hasField(f.column) ? FDM_Edit1.value(0, f.column) : QVariant();
        values.insert(f.column, shownValue(f, stored));
        if (f.kind == RecordValueKind::Category)
            values.insert(f.nameColumn, hasRow && FDM_Edit1.hasField(f.nameColumn)
                                            ? FDM_Edit1.text(0, f.nameColumn)
                                            : QString());
    }
    // The stamps are no fields of the kind, so they are passed on unconverted, for the window's
    // last-update line.
    for (const QString& stamp : {QStringLiteral("updateop"), QStringLiteral("updatetime")})
        values.insert(stamp,
                      hasRow && FDM_Edit1.hasField(stamp) ? FDM_Edit1.value(0, stamp) : QVariant());
    return values;
}

// Later sources overwrite earlier ones: field defaults, then session presets, then the opener's
// presets.
RecordValues MasterRecordModel::NewRecordValues(const SessionState& session) {
    RecordValues values;
    for (const RecordField& f : kind_.fields) {
        values.insert(f.column, shownValue(f, f.newValue));
        if (f.kind == RecordValueKind::Category)
            values.insert(f.nameColumn, QString());
    }
    if (kind_.sessionPresets) {
        const QVariantMap fromSession = kind_.sessionPresets(session);
        for (auto it = fromSession.begin(); it != fromSession.end(); ++it)
            values.insert(it.key(), it.value());
    }
    for (auto it = presets_.begin(); it != presets_.end(); ++it)
        values.insert(it.key(), it.value());
    // Removed only after they were copied above: the first call returns them and the next one does
    // not, so call this once for each new record shown.
    for (const QString& once : kind_.firstRecordOnlyPresets)
        presets_.remove(once);
    return values;
}

// Mode 1 inserts a record, yet it asks for the edit right, because the right follows the button
// and not the kind of write.
QString MasterRecordModel::RightOf(int saveMode) const {
    return saveMode == 0 ? kind_.addRight : kind_.editRight;
}

RecordInputCheck
MasterRecordModel::ValidateRecord(const RecordValues& values, int saveMode,
                                  const std::function<QString(const QString&)>& captionOf) const {
    // A column for which the kind has no field passes, as there is no box to fill in.
    const auto required = [&](const QString& column) -> RecordInputCheck {
        const RecordField* f = kind_.fieldOfColumn(column);
        if (!f || !missing(kind_, values.value(column)))
            return {};
        return {labelLessColon(captionOf(f->objectName)) + EmptyInputText, f->objectName};
    };
    if (RecordInputCheck c = required(kind_.nameColumn); !c.passed())
        return c;
    // Only an update insists on the code; an insert may leave it empty.
    if (saveMode == 2 && !kind_.codeColumn.isEmpty())
        if (RecordInputCheck c = required(kind_.codeColumn); !c.passed())
            return c;
    if (!kind_.oneOfFlags.isEmpty()) {
        bool any = false;
        for (const QString& flag : kind_.oneOfFlags)
            any = any || values.value(flag).toBool();
        // The refusal points at the first flag's box, with keysStay set so that the focus does not
        // move there.
        if (!any) {
            const RecordField* first = kind_.fieldOfColumn(kind_.oneOfFlags.first());
            return {kind_.oneOfFlagsText, first ? first->objectName : QString(), true};
        }
    }
    return {};
}

// An update carries only what differs from the loaded row, while an insert carries the filled
// fields plus the kind's fixed values. FDM_Edit1 must still hold the record as it was read, since
// both the comparison and the row version come from it.
SaveRequest MasterRecordModel::BuildSaveRequest(const RecordValues& values, int saveMode,
                                                const QString& operatorName,
                                                const QDateTime& now) const {
    const bool update = saveMode == 2;
    SaveRequest r(kind_.billKind, update ? SaveUpdateFlag::Update : SaveUpdateFlag::Insert);
    r.m_tbname = kind_.table;
    r.m_pkname = kind_.keyColumn;
    r.m_pkid = update ? int(RecordKey) : 0;
    if (update)
        r.m_rowver = StoredRowVersion(FDM_Edit1);
    r.m_billid = kind_.codeRule;
    r.m_nocode = kind_.codeColumn.isEmpty();
    const RecordValues loaded = LoadedValues();
    for (const RecordField& f : kind_.fields) {
        const QVariant shown = shownValue(f, values.value(f.column));
        if (update) {
            // Days loaded as 30 and shown as 45 add 45 to the content; shown as 30 they add
            // nothing. Clearing a loaded date differs too, and writes NULL.
            if (shown != loaded.value(f.column))
                r.m_content.append({f.column, storedValue(f, shown)});
            continue;
        }
        // A new record's code travels in its own member, not among the columns; in an update it is
        // a column like the others.
        if (f.column == kind_.codeColumn) {
            r.m_billcodde = shown.toString();
            continue;
        }
        // A new record leaves empty texts (unless its kind stores them), dates and no category
        // to the table's defaults.
        if (((isTextKind(f.kind) && !kind_.emptyTextsStored) || f.kind == RecordValueKind::Date) &&
            shown.toString().isEmpty())
            continue;
        if (f.kind == RecordValueKind::Category && shown.toInt() == 0 && !f.noneIsZero)
            continue;
        r.m_content.append({f.column, storedValue(f, shown)});
    }
    // The stamps go in even if no field changed, so only an unstamped kind can yield an update
    // with empty content, which the window takes as nothing to save.
    if (kind_.stamped) {
        if (!update)
            r.m_content.append({QStringLiteral("startdate"), now.date().toString(Qt::ISODate)});
        r.m_content.append(
            {QStringLiteral("updatetime"), now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
        r.m_content.append({QStringLiteral("updateop"), operatorName});
    }
    if (!update)
        r.m_content += kind_.fixedValues;
    // An edit that keeps the record's identity sends no duplicate test, so a record whose
    // identity another record shares can still be saved.
    bool identityChanged = !update;
    for (const QString& column : kind_.duplicateColumns)
        identityChanged =
            identityChanged ||
            shownValue(*kind_.fieldOfColumn(column), values.value(column)) != loaded.value(column);
    // One changed column is enough to send the whole set: if two columns form the identity and
    // only the second changed, both are tested. Each duplicate column must have a field in the
    // kind, as the lookup is dereferenced unchecked.
    if (!identityChanged || kind_.duplicateColumns.isEmpty())
        return r;
    for (const QString& column : kind_.duplicateColumns)
        r.m_checkfld.append(
            {column, storedValue(*kind_.fieldOfColumn(column), values.value(column))});
    // The fixed values join the test for updates as well, although only inserts write them.
    r.m_checkfld += kind_.fixedValues;
    return r;
}

// With RecordKey back at 0, SaveModeOf(true) gives 1 instead of 2, so the next save inserts.
// Callers that still need the saved row must take it from the outcome, because the model's copy is
// emptied in that case.
void MasterRecordModel::TakeSaved(const RecordSaveOutcome& outcome, int saveMode) {
    FDM_Edit1 = outcome.saved;
    if (saveMode == 0) {
        // The shown values went in as a new record; the opened one is left as it was.
        RecordKey = 0;
        FDM_Edit1 = MemTable();
    } else {
        RecordKey = outcome.result.m_pkid;
    }
}

RecordLoad MasterRecordModel::LoadRecord(const RecordKind& kind, qint64 key) {
    RecordLoad load;
    SelectIntoMemTable(kind.view->from, load.row, kind.keyColumn + QStringLiteral("=?"),
                       kind.keyColumn + QStringLiteral(" asc"), kind.view->fields, {key});
    // Tells whether the read produced a table, not whether it found a row; the row count answers
    // that.
    load.ok = load.row.isActive();
    return load;
}

RecordSaveOutcome MasterRecordModel::SaveOnWorker(const RecordKind& kind,
                                                  const SaveRequest& request,
                                                  const SaveRecordOptions& options) {
    RecordSaveOutcome outcome;
    // An exception becomes an ordinary failed result, so the window has a message to show and the
    // operator's input stays in place.
    try {
        outcome.result = SaveRecord(request, options);
    } catch (const std::exception& e) {
        WriteErrorLog(options.failureLogCode, ErrorLogMessage(e));
        outcome.result = SaveResult{SaveFailedText, 0, QString()};
        return outcome;
    }
    // A failed read-back does not undo the success: the result still counts as saved, and
    // WriteBack then finds no row to copy.
    if (outcome.result.saved())
        outcome.saved = LoadRecord(kind, outcome.result.m_pkid).row;
    return outcome;
}

int MasterRecordModel::WriteBack(const MemTable& saved, MemTable& caller, int row) {
    // Checked before a row is appended, so an empty result does not leave a blank row in the
    // caller's table.
    if (!caller.isActive() || saved.rowCount() == 0)
        return -1;
    // A row past the end is treated like -1: row 7 of a five-row table appends a new one, and its
    // index is returned.
    if (row < 0 || row >= caller.rowCount())
        row = caller.appendRow();
    for (int i = 0; i < caller.fieldCount(); ++i) {
        const QString& name = caller.fields().at(i).name;
        if (name == QLatin1String("picfile") || name == QLatin1String("by_filename") ||
            !saved.hasField(name))
            continue;
        caller.setValue(row, i, saved.value(0, name));
    }
    return row;
}

// With a row pairing "名称" with "客户名称", the caption "名称：" becomes "客户名称：". Layout rows lacking
// either column give the empty text as well.
QString ConfiguredCaption(const MemTable& layoutRows, const QString& caption) {
    const QString colon = QStringLiteral("：");
    if (!layoutRows.hasField(QStringLiteral("d_colcaption")) ||
        !layoutRows.hasField(QStringLiteral("m_colcaption")))
        return QString();
    for (int r = 0; r < layoutRows.rowCount(); ++r)
        if (layoutRows.text(r, QStringLiteral("d_colcaption")) + colon == caption)
            return layoutRows.text(r, QStringLiteral("m_colcaption")) + colon;
    return QString();
}

} // namespace arap
