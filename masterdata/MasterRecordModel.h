#pragma once
#include "data/SaveRecord.h"
#include "data/SaveRequest.h"
#include "masterdata/RecordKind.h"
#include "platform/memtable/MemTable.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace arap {

/// The values a record window's fields show, by column. Texts are QString, day counts and
/// ratios double, flags bool, a category its key (int) under its column and its name under the
/// kind's name column.
using RecordValues = QVariantMap;

/// What a record read on a worker found: `ok` false when the read failed (already logged).
struct RecordLoad {
    MemTable row;
    bool ok = false;
};

/// What a save on a worker ended with: the engine's answer and the saved record read back
/// through the kind's view.
struct RecordSaveOutcome {
    SaveResult result;
    MemTable saved;
};

/// The first failing input test: the message and the control that gets the focus (empty:
/// the focus stays).
struct RecordInputCheck {
    QString message;
    /// The object name of the box the refusal names.
    QString focus;
    /// The keys stay where they were; the box is only brought into sight.
    bool keysStay = false;
    bool passed() const { return message.isEmpty(); }
};

/// The headless part of a master-data record window: the opened record, the new-record state,
/// the input check, the changed columns and the typed save request, the save on a worker and
/// the write-back into the caller's rows. GUI thread, except the static worker routines.
class MasterRecordModel {
public:
    /// A model of `kind` opened to add (`editKey` 0) or to edit the record `editKey`, with
    /// `presets` (column → value) for its new records.
    MasterRecordModel(const RecordKind& kind, qint64 editKey, QVariantMap presets);

    const RecordKind& kind() const { return kind_; }
    /// 0 opened to add, 1 opened to edit.
    int OpenMode = 0;
    /// 0 保存新增, 1 保存退出 of a new record, 2 保存退出 of the edited record.
    int SaveMode = 0;
    /// Key of the edited record; 0 when adding, and from the first 保存新增 on, so that a
    /// later 保存退出 never writes over the record that was opened.
    qint64 RecordKey = 0;
    /// The record as last read (opened or saved); empty for a new record.
    MemTable FDM_Edit1;

    /// The record's values shown when it was loaded (a null reads as empty, 0 or false).
    RecordValues LoadedValues() const;
    /// The values of a new record: the fields' new values, the operator's presets and the
    /// opener's; the first-record-only presets are used up.
    RecordValues NewRecordValues(const SessionState& session);
    /// The save mode of a command: `andExit` 保存退出, else 保存新增.
    int SaveModeOf(bool andExit) const { return andExit ? (RecordKey > 0 ? 2 : 1) : 0; }
    /// The right the command of `saveMode` needs: 保存新增 the add right, 保存退出 the edit right.
    QString RightOf(int saveMode) const;
    /// The input check of a save: the name (and the code of an update) given (`blankIsEmpty`),
    /// one of the kind's flags ticked. `captionOf` gives a field's label as shown now.
    RecordInputCheck ValidateRecord(const RecordValues& values, int saveMode,
                                    const std::function<QString(const QString&)>& captionOf) const;
    /// The typed request of saving `values` with `saveMode`: an insert of every filled
    /// column, or an update of the changed columns plus `updatetime` and `updateop`.
    SaveRequest BuildSaveRequest(const RecordValues& values, int saveMode,
                                 const QString& operatorName, const QDateTime& now) const;
    /// Takes a successful save's outcome: the saved record becomes the loaded one; after
    /// 保存新增 the window adds from now on.
    void TakeSaved(const RecordSaveOutcome& outcome, int saveMode);

    /// Worker: reads record `key` through the kind's view.
    static RecordLoad LoadRecord(const RecordKind& kind, qint64 key);
    /// Worker: saves `request` and reads the saved record back. A failure that escapes the
    /// engine is logged (under the options' code) and answers "保存失败！"; nothing is read
    /// back then.
    static RecordSaveOutcome SaveOnWorker(const RecordKind& kind, const SaveRequest& request,
                                          const SaveRecordOptions& options);
    /// Writes row 0 of `saved` into row `row` of `caller` (a new row when -1), field by field
    /// by name; fields `saved` lacks, `picfile` and `by_filename` are left alone. Returns the
    /// row written, -1 when `caller` holds no fields.
    static int WriteBack(const MemTable& saved, MemTable& caller, int row);

private:
    const RecordKind& kind_;
    QVariantMap presets_;
};

/// The label caption that grid-layout rows give a label whose design caption is `caption`:
/// the first row whose `d_colcaption` plus "：" equals it gives its `m_colcaption` plus "：";
/// no such row gives the empty text. A null caption reads as empty.
QString ConfiguredCaption(const MemTable& layoutRows, const QString& caption);

} // namespace arap
