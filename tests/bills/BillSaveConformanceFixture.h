#pragma once
// What the bill frames' save conformance tables share: a program folder with one partner, the
// requests the models hand to the engine (recorded through the save seam), failures forced at
// one step of a save and what a save leaves behind.
#include "data/AttachmentStore.h"
#include "data/ChangePacking.h"
#include "data/SaveRequest.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "tests/data/SaveEngineFixture.h"

#include <QFile>
#include <functional>
#include <mutex>
#include <optional>

namespace arap::test {

/// The answer of a row whose attachment "gone.txt" has no file (attachmentTable(true)).
inline constexpr char GoneAttachmentText[] = "<the refusal naming gone.txt>";

/// How a failure is forced at one step of a save (statements that arm it and take it away), and
/// what the save's error-log line then holds. Several statements per step, unlike the single
/// ones of tests/data/SaveConformanceTest.h, whose `ForcedStep` the same test program links: the
/// two must keep different names.
struct ForcedSaveFailure {
    const char* step = nullptr;
    QStringList arm;
    QStringList disarm;
    QString logged = QStringLiteral("强制失败");
};

/// Every statement firing `event` (a trigger's "when" part) fails.
inline ForcedSaveFailure StepFails(const char* step, const QString& event) {
    return {step,
            {QStringLiteral("create trigger forced %1 begin select raise(abort,'强制失败'); end")
                 .arg(event)},
            {QStringLiteral("drop trigger forced")}};
}

/// The key allocator fails, whether it adds a counter or moves one on.
inline ForcedSaveFailure KeyFails() {
    const QString raise =
        QStringLiteral(" on xt_tablekey begin select raise(abort,'强制失败'); end");
    return {"key",
            {"create trigger forced before insert" + raise,
             "create trigger forced2 before update" + raise},
            {QStringLiteral("drop trigger forced"), QStringLiteral("drop trigger forced2")}};
}

/// Numbering rule `rule` fails: its table has no code column. Reached by a new bill whose typed
/// code another bill holds.
inline ForcedSaveFailure CodeFails(const QString& rule, const QString& table) {
    return {"code",
            {"update xt_billconfig set tablename='ss_gone' where billconfigid=" + rule},
            {"update xt_billconfig set tablename='" + table + "' where billconfigid=" + rule},
            "编号规则" + rule + "的表无编号列：ss_gone"};
}

/// The commit itself fails: the log row adds a row that breaks a deferred foreign key, which
/// SQLite checks only when the transaction commits. "@foreign-keys" switches the checks on for
/// the pooled connections the engine takes.
inline ForcedSaveFailure CommitFails() {
    return {"commit",
            {QStringLiteral("@foreign-keys"),
             QStringLiteral("create table if not exists forced_parent(y integer primary key)"),
             QStringLiteral("create table if not exists forced_child(p integer references "
                            "forced_parent(y) deferrable initially deferred)"),
             QStringLiteral("create trigger forced after insert on xt_log begin insert into "
                            "forced_child values(1); end")},
            {QStringLiteral("drop trigger forced")},
            QStringLiteral("FOREIGN KEY constraint failed")};
}

/// Appends product line `i` (product 100 + i, "品i", 2 × 10 undiscounted) to `lines`; returns
/// its row for the caller's line rule.
inline int AppendProductLine(MemTable& lines, int i) {
    const int r = lines.appendRow();
    lines.setValue(r, "goodsid", 100 + i);
    lines.setValue(r, "name", QStringLiteral("品%1").arg(i));
    lines.setValue(r, "qty", 2.0);
    lines.setValue(r, "price", 10.0);
    lines.setValue(r, "disc", 1.0);
    return r;
}

/// The shape of a request a model hands to the engine.
struct RequestShape {
    SaveUpdateFlag updateflag = SaveUpdateFlag::Insert;
    int inserts = 0, edits = 0, deletes = 0;
    int picfilecnt = 0, picfiledata = 0;
};

/// A program folder with partner 1 ("甲商行", customer and supplier) and the save seam
/// recording every request.
class BillSaveConformanceTest : public SaveEngineTest {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        exec("insert into aa_company(companyid,tablecode,name,khflag,csflag) "
             "values(1,'K001','甲商行',1,1)");
        // The products of AppendProductLine and the receipts' account.
        storeProducts(100, 109);
        exec("insert into aa_chargeaccount(chargeaccountid,name) values(1,'基本户')");
        SetSaveRecordObserver([this](const SaveRequest& r, const SaveRecordOptions& o) {
            std::lock_guard lock(seen_);
            requests.push_back(r);
            options.push_back(o);
        });
    }
    void TearDown() override {
        SetSaveRecordObserver({});
        db::ConnectionDefs::releaseIdle();
        SaveEngineTest::TearDown();
    }

public:
    // The rows' builders store what stands before a save through these.
    using SaveEngineTest::exec;
    using SaveEngineTest::scalar;

    /// Runs the statements of a forced step ("@foreign-keys" switches foreign keys on for every
    /// connection the pool holds).
    void run(const QStringList& statements) {
        for (const QString& sql : statements) {
            if (sql != QLatin1String("@foreign-keys")) {
                exec(sql);
                continue;
            }
            db::ConnectionDefs::releaseIdle();
            std::vector<std::unique_ptr<db::Connection>> all;
            for (int i = 0; i < 8; ++i) {
                all.push_back(open());
                all.back()->execute(QStringLiteral("pragma foreign_keys=on"));
            }
        }
    }

    /// A source file for an attachment.
    QString attachmentSource(const QString& name) { return sourceFile(name, "content"); }

    /// An attachment table of "a.txt" and "b.txt", whose files exist, and, with `gone`,
    /// "gone.txt" between them, whose file does not (GoneAttachmentText).
    MemTable attachmentTable(bool gone = false) {
        MemTable files;
        files.setFields({{"filepath", MemTable::FieldType::Text},
                         {"filename", MemTable::FieldType::Text},
                         {"username", MemTable::FieldType::Text},
                         {"showflag", MemTable::FieldType::Integer}});
        files.appendRow({attachmentSource("a.txt"), QStringLiteral("a.txt"), "文件", 0});
        if (gone)
            files.appendRow({goneSource(), QStringLiteral("gone.txt"), "文件", 0});
        files.appendRow({attachmentSource("b.txt"), QStringLiteral("b.txt"), "文件", 0});
        return files;
    }
    QString goneSource() const { return folder() + "/src/gone.txt"; }

    /// A row's answer text: GoneAttachmentText stands for the refusal naming goneSource().
    QString answerOf(const char* msg) const {
        const QString text = QString::fromUtf8(msg);
        return text == QLatin1String(GoneAttachmentText) ? MissingAttachmentText(goneSource())
                                                         : text;
    }

    /// Checks the one request recorded against the caller's table, key and rule and `shape`.
    void expectRequest(const SaveRequest& r, SaveBillKind billflag, const char* table,
                       const char* key, int rule, const char* detailTable,
                       const RequestShape& shape) {
        EXPECT_EQ(r.billflag, billflag);
        EXPECT_EQ(r.modalflag(), SaveRecordFlag::Bill);
        EXPECT_EQ(int(r.updateflag), int(shape.updateflag));
        EXPECT_EQ(r.m_tbname, QString::fromLatin1(table));
        EXPECT_EQ(r.m_pkname, QString::fromLatin1(key));
        EXPECT_EQ(r.m_billid, rule);
        EXPECT_TRUE(r.m_checkfld.isEmpty());
        ASSERT_EQ(r.detailBlocks.size(), 1);
        EXPECT_EQ(r.detailBlocks[0].detailtbname, QString::fromLatin1(detailTable));
        EXPECT_EQ(r.detailBlocks[0].insertdata.size(), shape.inserts);
        EXPECT_EQ(r.detailBlocks[0].editdata.size(), shape.edits);
        EXPECT_EQ(r.detailBlocks[0].deldata.size(), shape.deletes);
        EXPECT_EQ(r.picfilecnt.value_or(-1), shape.picfilecnt);
        EXPECT_EQ(r.picfiledata.size(), shape.picfiledata);
    }

    /// The result of a save that must fail at a forced step: "保存失败！", key 0, nothing
    /// stored (rows and key counters alike), no file left, one "B_10013" line numbered 0_-1_0
    /// whose message is the cause's text alone.
    template <typename Save> void expectForcedFailure(const ForcedSaveFailure& forced, Save save) {
        SCOPED_TRACE(forced.step);
        run(forced.arm);
        const QString before = snapshot();
        const QStringList files = storedFiles();
        const int lines = int(logLines("B_10013").size());
        const SaveResult r = save();
        EXPECT_EQ(r.msg, QStringLiteral("保存失败！"));
        EXPECT_EQ(r.m_pkid, 0);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(storedFiles(), files);
        const QStringList log = logLines("B_10013");
        ASSERT_EQ(log.size(), lines + 1);
        // The engine's code and number field, then the failure's message alone: no statement
        // after it.
        EXPECT_TRUE(log.last().endsWith("] [B_10013] [0_-1_0] " + forced.logged))
            << log.last().toStdString();
        run(forced.disarm);
    }

    std::mutex seen_;
    std::vector<SaveRequest> requests;
    std::vector<SaveRecordOptions> options;
};

} // namespace arap::test
