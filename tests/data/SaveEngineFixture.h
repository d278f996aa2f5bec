#pragma once
#include "data/Globals.h"
#include "data/SaveRequest.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>

namespace arap::test {

/// A factory program folder with a logged-in operator, and helpers to look at what a save left
/// behind: rows, key counters, error-log lines and attachment files.
class SaveEngineTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorName = QStringLiteral("管理员");
        EditSession().OperatorId = 1;
    }

    /// The engine as a window calls it: the operator and the settings come from a snapshot of
    /// the session state taken when the save starts, `options` gives the rest.
    static SaveResult SaveRecord(const SaveRequest& request, SaveRecordOptions options = {}) {
        const SaveRecordOptions session = SaveRecordOptions::ForSession(SessionSnapshot());
        options.OperatorName = session.OperatorName;
        options.OperatorDept = session.OperatorDept;
        options.twoyear = session.twoyear;
        options.AmountUnitText = session.AmountUnitText;
        return arap::SaveRecord(request, options);
    }

    std::unique_ptr<db::Connection> open() const {
        return std::make_unique<db::Connection>(PoolDataDef);
    }
    /// Stores products `first` … `last` ("品<key>"): a save refuses lines that cite products
    /// that are not stored.
    void storeProducts(int first, int last) const {
        for (int key = first; key <= last; ++key)
            exec("insert into aa_goods(goodsid,name) values(?,?)",
                 {key, "品" + QString::number(key)});
    }
    void exec(const QString& sql, const QVariantList& params = {}) const {
        open()->execute(sql, params);
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const {
        return open()->scalar(sql, params);
    }
    qint64 count(const QString& table) const {
        return scalar("select count(*) from " + table).toLongLong();
    }
    /// The last key handed out for a table (0 when it has no counter).
    qint64 counter(const QString& table) const {
        return scalar("select maxkey from xt_tablekey where tablename=?", {table}).toLongLong();
    }
    /// Every row of every table as text: two equal snapshots mean nothing was written.
    QString snapshot() const {
        auto c = open();
        return test::EveryRowText(*c);
    }
    /// Lines of today's error log that carry `code`.
    QStringList logLines(const QString& code) const {
        QFile f(folder() + "/ErrorLog/" + DefaultTestMoment().toString("yyyy-MM-dd") + ".txt");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        const QString text = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        QStringList out;
        for (const QString& line : text.split("\r\n", Qt::SkipEmptyParts))
            if (line.contains('[' + code + ']'))
                out << line;
        return out;
    }
    /// File names in the attachment folder.
    QStringList storedFiles() const {
        return QDir(folder() + "/MyFile").entryList(QDir::Files, QDir::Name);
    }
    /// A file holding `content` in a private source folder.
    QString sourceFile(const QString& name, const QByteArray& content) {
        QDir().mkpath(folder() + "/src");
        const QString path = folder() + "/src/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
};

/// Loads a table's rows the way a window does, for packing its changes.
inline MemTable LoadForPacking(db::Connection& c, const QString& sql) {
    auto st = c.prepare(sql);
    MemTable t;
    t.fillFrom(st);
    return t;
}

/// A request for a record of `kind` in `table` (key column `key`, numbering rule `rule`) with
/// its master values still to fill.
inline SaveRequest BillRequest(SaveBillKind kind, const QString& table, const QString& key,
                               int rule, SaveUpdateFlag updateflag, int pkid,
                               const QString& code) {
    SaveRequest r(kind, updateflag);
    r.m_tbname = table;
    r.m_pkname = key;
    r.m_pkid = pkid;
    r.m_billcodde = code;
    r.m_billid = rule;
    return r;
}

/// A request for a receivable bill (`ss_sale`, numbering rule 4) with its master values still
/// to fill.
inline SaveRequest SaleRequest(SaveUpdateFlag updateflag, int pkid, const QString& code) {
    return BillRequest(SaveBillKind::Sale, "ss_sale", "saleid", 4, updateflag, pkid, code);
}

/// A request for a receipt (`ss_charge`, numbering rule 6) with its master values still to
/// fill.
inline SaveRequest ChargeRequest(SaveUpdateFlag updateflag, int pkid, const QString& code) {
    return BillRequest(SaveBillKind::Charge, "ss_charge", "chargeid", 6, updateflag, pkid, code);
}

/// Column/value pairs of `columns` and `values` (in the same order).
inline QVector<ColumnValue> Pairs(const QStringList& columns, const QVariantList& values) {
    QVector<ColumnValue> out;
    for (int i = 0; i < columns.size(); ++i)
        out.push_back({columns[i], values.value(i)});
    return out;
}

} // namespace arap::test
