#pragma once
// What the conformance tables of the save callers share: a recorder of the requests that reach
// the record save engine, a one-line text of a request to compare in a table, the forced
// failure of one step of a save, and the checks of the box shown and the error-log lines.
#include "data/SaveRecord.h"
#include "data/SaveRequest.h"

#include <QStringList>
#include <cctype>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace arap::test {

/// Records every request SaveRecord is given while it lives (from any thread).
class RecordedSaves {
public:
    RecordedSaves() {
        previous_ = SetSaveRecordObserver(
            [this](const SaveRequest& request, const SaveRecordOptions& options) {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
                options_.push_back(options);
            });
    }
    ~RecordedSaves() { SetSaveRecordObserver(std::move(previous_)); }
    RecordedSaves(const RecordedSaves&) = delete;
    RecordedSaves& operator=(const RecordedSaves&) = delete;

    std::vector<SaveRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<SaveRecordOptions> options() const {
        std::lock_guard lock(mutex_);
        return options_;
    }
    /// The one request recorded since the last clear; fails the test when there is not exactly
    /// one.
    SaveRequest only() const;
    void clear() {
        std::lock_guard lock(mutex_);
        requests_.clear();
        options_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<SaveRequest> requests_;
    std::vector<SaveRecordOptions> options_;
    SaveRecordObserver previous_;
};

/// The head of a request on one line: "kind/update table.key#pkid rule code [check]".
inline QString RequestHead(const SaveRequest& r) {
    QStringList check;
    for (const ColumnValue& v : r.m_checkfld)
        check << v.column + '=' + v.value.toString();
    return QStringLiteral("%1/%2 %3.%4#%5 r%6 '%7' [%8]%9")
        .arg(int(r.billflag))
        .arg(int(r.updateflag))
        .arg(r.m_tbname, r.m_pkname)
        .arg(r.m_pkid)
        .arg(r.m_billid)
        .arg(r.m_billcodde, check.join(','),
             r.picfilecnt ? QStringLiteral(" pic%1/%2").arg(*r.picfilecnt).arg(r.picfiledata.size())
                          : QString());
}

/// The detail blocks of a request: "table(key)+inserts~edits-deletes" per block, joined by " ".
inline QString RequestBlocks(const SaveRequest& r) {
    QStringList blocks;
    for (const DetailBlock& b : r.detailBlocks)
        blocks << QStringLiteral("%1(%2)+%3~%4-%5")
                      .arg(b.detailtbname, b.keyColumn)
                      .arg(b.insertdata.size())
                      .arg(b.editdata.size())
                      .arg(b.deldata.size());
    return blocks.join(' ');
}

/// The master columns a request writes, in its order.
inline QStringList RequestColumns(const SaveRequest& r) {
    QStringList columns;
    for (const ColumnValue& v : r.m_content)
        columns << v.column;
    return columns;
}

inline SaveRequest RecordedSaves::only() const {
    const std::vector<SaveRequest> all = requests();
    if (all.size() != 1) {
        ADD_FAILURE() << all.size() << " requests recorded, one expected";
        return all.empty() ? SaveRequest(SaveBillKind::Sale, SaveUpdateFlag::Unchanged)
                           : all.back();
    }
    return all.front();
}

/// A step of a save made to fail, and how: the statements that arm the failure and take it away
/// again, and the text the save's error-log line then carries.
struct ForcedStep {
    const char* step;
    QString arm;
    QString disarm;
    QString logged;
};

/// The operator saw `shown` in one box captioned "提示", or no box when `shown` is empty.
inline void ExpectShown(const QStringList& texts, const QStringList& captions,
                        const QString& shown) {
    EXPECT_EQ(texts, shown.isEmpty() ? QStringList() : QStringList{shown});
    EXPECT_EQ(captions, shown.isEmpty() ? QStringList() : QStringList{"提示"});
}

/// The "B_10013" lines of the error log: one ending in the cause of `failure` when one was
/// forced (the failure's message alone, no statement after it), else none.
inline void ExpectFailureLines(const QStringList& lines, const ForcedStep& failure) {
    ASSERT_EQ(lines.size(), failure.step ? 1 : 0);
    if (failure.step) {
        EXPECT_TRUE(lines.first().endsWith(failure.logged)) << lines.first().toStdString();
    }
}

/// No failure forced.
inline const ForcedStep NoFailure{nullptr, {}, {}, {}};

/// Names a table's row after its `situation` ("new bill, typed number" → "new_bill__typed_number").
template <typename Row> std::string SituationName(const ::testing::TestParamInfo<Row>& info) {
    std::string name = info.param.situation;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

/// The step whose statements fire `event` ("before insert on ss_badact") fails.
inline ForcedStep FailingOn(const char* step, const char* event) {
    return {step,
            QStringLiteral("create trigger forced %1 begin select raise(abort,'强制失败'); end")
                .arg(QString::fromUtf8(event)),
            QStringLiteral("drop trigger forced"), QStringLiteral("[0_-1_0] 强制失败")};
}

/// Numbering rule `rule` points at a table without a code column: making a code fails.
inline ForcedStep FailingCode(int rule, const char* table) {
    return {"code",
            QStringLiteral("update xt_billconfig set tablename='ss_gone' where billconfigid=%1")
                .arg(rule),
            QStringLiteral("update xt_billconfig set tablename='%1' where billconfigid=%2")
                .arg(QString::fromUtf8(table))
                .arg(rule),
            QStringLiteral("编号规则%1的表无编号列：ss_gone").arg(rule)};
}

} // namespace arap::test
