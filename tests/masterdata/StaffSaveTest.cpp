/*
 * Runs staff saves, deletes and password resets against a seeded database and compares the request
 * sent, the message returned and the rows left behind. A save case goes through open(), which
 * loads the record and its rights, then a change to the values or marks, then save(), which builds
 * the request, adds the rights block and stores it. The table-driven save and last-administrator
 * tests call seed() before each case, so one case does not see another's rows. Two plain tests
 * check the birth date taken from a card number and the bookkeeping of right marks without this
 * fixture.
 */
#include "masterdata/MasterRecordModel.h"
#include "masterdata/StaffOperations.h"
#include "masterdata/StaffRecordKind.h"
#include "masterdata/StaffRightMarks.h"

#include "data/Globals.h"
#include "data/LoginCheck.h"
#include "data/NameUse.h"
#include "data/PasswordHash.h"
#include "data/RightsCatalogue.h"
#include "data/SelectBuilder.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/ProgramFolderFixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace arap;

namespace {

class StaffSaveTest : public test::ProgramFolderTest {
protected:
    // seed() comes last because it empties aa_staff and writes its own administrator row,
    // replacing whatever the earlier steps left there.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        seed();
    }
    /// 张三 holds two rights; 李四 has left; the administrator is the factory one.
    static void seed() {
        // The counters end at 3 and 11, the highest keys inserted, so new rows get keys of their
        // own. The administrator's gly_flag is -1, not 1, so checks on it must test for nonzero.
        db().executeScript(
            "delete from aa_staff;"
            "insert into aa_staff(staffid,tablecode,name,gly_flag,loginflag,useflag,loginpwd)"
            " values (1,'0001','管理员',-1,1,0,'');"
            "delete from xt_authoritydetail; delete from aa_stafflvcfg;"
            "delete from xt_tablekey where tablename in ('aa_staff','xt_authoritydetail');"
            "insert into aa_staff(staffid,tablecode,name,loginflag,useflag,gly_flag,entrydate)"
            " values (2,'S01','张三',1,0,0,'2020-05-01'),(3,'S02','李四',0,1,0,NULL);"
            "insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) values"
            " (10,2,'0100102'),(11,2,'0100303');"
            "insert into xt_tablekey(tablename,maxkey) values ('aa_staff',3),"
            "('xt_authoritydetail',11)");
    }
    static db::Connection db() { return db::Connection(PoolDataDef); }
    // Decoded as UTF-8 because some of the statements hold Chinese names.
    static int count(const char* sql) { return db().scalar(QString::fromUtf8(sql)).toInt(); }
    // Codes come back in ascending order, so the expected lists must be written in that order too.
    static QStringList rightsOf(int staffId) {
        MemTable rows;
        SelectIntoMemTable("xt_authoritydetail", rows, "staffid=?", "tablecode asc", "tablecode",
                           {staffId});
        QStringList codes;
        for (int r = 0; r < rows.rowCount(); ++r)
            codes << rows.text(r, "tablecode");
        return codes;
    }

    /// Saves as the record window does: the kind's request, the rights block, the kind's
    /// refusal texts and save check.
    static SaveResult save(const MasterRecordModel& model, const RecordValues& values, int saveMode,
                           const StaffRightMarks& marks, bool mayChangeRights,
                           SaveRequest* sent = nullptr) {
        const RecordKind& kind = StaffRecordKind();
        SaveRequest request =
            model.BuildSaveRequest(values, saveMode, Session().OperatorName, Clock::now());
        BuildStaffSavePackage(request, marks, mayChangeRights);
        // Copied before SaveRecord runs, so a test can inspect what was built even when the save
        // is refused.
        if (sent)
            *sent = request;
        // The texts and the final check come from the staff kind itself, so the messages compared
        // in the tests are those the kind carries, not ones made up by this helper.
        SaveRecordOptions options;
        options.duplicateText = kind.duplicateInsertText;
        options.duplicateUpdateText = kind.duplicateUpdateText;
        options.finalCheck = kind.saveCheck;
        return SaveRecord(request, options);
    }

    /// A model opened on staff member `key` (0: a new one) with its marks loaded.
    struct Opened {
        MasterRecordModel model;
        RecordValues values;
        StaffRightMarks marks;
    };
    std::unique_ptr<Opened> open(qint64 key) {
        // For a new member the marks stay empty: nothing is stored yet, so each tick counts as a
        // right to insert.
        auto o = std::make_unique<Opened>(Opened{{StaffRecordKind(), key, {}}, {}, {}});
        if (key == 0) {
            o->values = o->model.NewRecordValues(Session());
            return o;
        }
        // The loaded row must be in the model before LoadedValues is asked for the values. The
        // edit cases rely on this starting state when they expect only changed columns to be sent.
        o->model.FDM_Edit1 = MasterRecordModel::LoadRecord(StaffRecordKind(), key).row;
        o->values = o->model.LoadedValues();
        // The row keys are loaded along with the codes because a withdrawn right is deleted by its
        // authoritydetailid.
        MemTable rights;
        SelectIntoMemTable("xt_authoritydetail", rights, "staffid=?", "tablecode asc",
                           "authoritydetailid,tablecode", {key});
        o->marks.load(rights);
        return o;
    }
};

// Keeps the order in which the columns are sent, so comparisons with an expected list also check
// the order.
QStringList columnsOf(const QVector<ColumnValue>& values) {
    QStringList columns;
    for (const ColumnValue& v : values)
        columns << v.column;
    return columns;
}

} // namespace

// What a staff save sends and stores, case by case: the number, the duplicate test, the
// changed columns and the rights rows.
TEST_F(StaffSaveTest, RequestsAndWhatTheyStore) {
    struct Case {
        const char* name;
        qint64 key; // 0: a new member
        std::function<void(RecordValues&, StaffRightMarks&)> change;
        bool mayChangeRights;
        const char* msg;
        // nullptr marks a refused new member: the tables must then still hold the seeded 3 staff
        // and 2 rights rows.
        const char* storedCode; // of the saved member, or nullptr
        QStringList rights;     // of the saved (or edited) member afterwards
        // Counts rows in the request, not in the table: a refused save can still carry an insert,
        // as the second case does.
        int inserts;
        int deletes;
        QStringList sentColumns; // of an edit; empty: not checked
    };
    // The inner lambda keeps only the pointer, which is enough because the names passed in are
    // string literals.
    const auto name = [](const char* n) {
        return [n](RecordValues& v, StaffRightMarks&) { v["name"] = QString::fromUtf8(n); };
    };
    const Case cases[] = {
        {"empty number is numbered by rule 3", 0, name("王五"), true, "", "0003", {}, 0, 0, {}},
        {"typed number of another member",
         0,
         [](RecordValues& v, StaffRightMarks& m) {
             v["name"] = QStringLiteral("王五");
             v["tablecode"] = QStringLiteral("S01");
             // The right is ticked to show that a refused number keeps the rights out as well: the
             // request holds one insert, yet no row is stored.
             m.set(3, 2, true);
         },
         true,
         "员工编号重复！",
         nullptr,
         {},
         1,
         0,
         {}},
        {"typed number in other letter case",
         0,
         [](RecordValues& v, StaffRightMarks&) {
             v["name"] = QStringLiteral("王五");
             // Differs from the seeded S01 only in case and must still count as a duplicate.
             v["tablecode"] = QStringLiteral("s01");
         },
         true,
         "员工编号重复！",
         nullptr,
         {},
         0,
         0,
         {}},
        {"new member with rights",
         0,
         [](RecordValues& v, StaffRightMarks& m) {
             v["name"] = QStringLiteral("王五");
             v["tablecode"] = QStringLiteral("S09");
             // A code is 01, then the module in three digits and the operation in two: module 3,
             // operation 2 gives 0100302, and module 41, operation 3 gives 0104103.
             m.set(3, 2, true);
             m.set(41, 3, true);
         },
         true,
         "",
         "S09",
         {"0100302", "0104103"},
         2,
         0,
         {}},
        {"an edit of the rights only",
         2,
         [](RecordValues&, StaffRightMarks& m) {
             // One grant and one withdrawal: 0104103 is added, the stored 0100102 goes and 0100303
             // stays, so the block has one insert and one delete. No staff value changed, so only
             // the update stamp is sent.
             m.set(41, 3, true);
             m.set(1, 2, false);
         },
         true,
         "",
         "S01",
         {"0100303", "0104103"},
         1,
         1,
         {"updatetime", "updateop"}},
        {"ticked and unticked again",
         2,
         [](RecordValues&, StaffRightMarks& m) {
             // Two turns bring the mark back to its stored state, so neither an insert nor a
             // delete may remain.
             m.toggle(5, 2);
             m.toggle(5, 2);
         },
         true,
         "",
         "S01",
         {"0100102", "0100303"},
         0,
         0,
         {"updatetime", "updateop"}},
        {"an edit to another member's number",
         2,
         [](RecordValues& v, StaffRightMarks&) { v["tablecode"] = QStringLiteral("0001"); },
         true,
         "员工编号重复！",
         "S01",
         {"0100102", "0100303"},
         0,
         0,
         {}},
        {"an edit that clears a date",
         2,
         [](RecordValues& v, StaffRightMarks&) { v["entrydate"] = QString(); },
         true,
         "",
         "S01",
         {"0100102", "0100303"},
         0,
         0,
         {"entrydate", "updatetime", "updateop"}},
        {"an operator without the rights right",
         2,
         [](RecordValues& v, StaffRightMarks& m) {
             // Both changes must be dropped when rights may not be changed: gly_flag is missing
             // from the sent columns, and clearing all marks yields no deletes.
             v["gly_flag"] = true;
             m.setAll(false);
         },
         false,
         "",
         "S01",
         {"0100102", "0100303"},
         0,
         0,
         {"updatetime", "updateop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before open(), which reads the rows that seed() has just restored.
        seed();
        auto o = open(c.key);
        c.change(o->values, o->marks);
        // An existing key is saved with mode 2, a new member with mode 1; NewMemberWritesEveryFlag
        // uses mode 0 for a new member.
        const int saveMode = c.key ? 2 : 1;
        // Only a placeholder to construct the object; save() overwrites it with the real request.
        SaveRequest sent(SaveBillKind::Staff, SaveUpdateFlag::Insert);
        const SaveResult result =
            save(o->model, o->values, saveMode, o->marks, c.mayChangeRights, &sent);
        EXPECT_EQ(result.msg, QString::fromUtf8(c.msg));
        // The block is sent even when no right changed. ASSERT is used because the next lines
        // index into it; a failure ends the whole test, not just this case.
        ASSERT_EQ(sent.detailBlocks.size(), 1);
        EXPECT_EQ(sent.detailBlocks[0].detailtbname, "xt_authoritydetail");
        EXPECT_EQ(sent.detailBlocks[0].insertdata.size(), c.inserts);
        EXPECT_EQ(sent.detailBlocks[0].deldata.size(), c.deletes);
        EXPECT_EQ(sent.m_billid, 3);
        if (!c.sentColumns.isEmpty()) {
            EXPECT_EQ(columnsOf(sent.m_content), c.sentColumns);
        }
        // A new member's key is known only from the save result.
        const qint64 key = c.key ? c.key : result.m_pkid;
        if (!c.storedCode) {
            EXPECT_EQ(count("select count(*) from aa_staff"), 3);
            EXPECT_EQ(count("select count(*) from xt_authoritydetail"), 2);
            continue;
        }
        ASSERT_GT(key, 0);
        EXPECT_EQ(db().scalar("select tablecode from aa_staff where staffid=?", {key}).toString(),
                  QString::fromUtf8(c.storedCode));
        EXPECT_EQ(rightsOf(int(key)), c.rights);
        // Holds for the case that tried to set the flag without the rights right, too.
        EXPECT_EQ(db().scalar("select gly_flag from aa_staff where staffid=?", {key}).toInt(), 0);
    }
}

// A new member: the seven flags are always written (may log in and in charge ticked), empty
// texts and dates are not, the start date is today.
TEST_F(StaffSaveTest, NewMemberWritesEveryFlag) {
    auto o = open(0);
    // The quote shows that a name with an apostrophe is stored and found again unharmed.
    o->values["name"] = QStringLiteral("O'Neil");
    SaveRequest sent(SaveBillKind::Staff, SaveUpdateFlag::Insert);
    ASSERT_TRUE(save(o->model, o->values, 0, o->marks, true, &sent).saved());
    // tablecode is absent because the number was left empty; an empty number is assigned while
    // saving, as the first case of the table above shows.
    EXPECT_EQ(columnsOf(sent.m_content),
              QStringList({"name", "useflag", "loginflag", "zg_flag", "kj_flag", "jbr_flag",
                           "ywy_flag", "gly_flag", "startdate", "updatetime", "updateop"}));
    MemTable row;
    SelectIntoMemTable("aa_staff", row, "name=?", "staffid", "*", {"O'Neil"});
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.integer(0, "loginflag"), 1);
    EXPECT_EQ(row.integer(0, "jbr_flag"), 1);
    EXPECT_EQ(row.integer(0, "useflag"), 0);
    // A date left out of the request stays NULL in the row instead of becoming an empty text.
    EXPECT_TRUE(row.value(0, "birthday").isNull());
    EXPECT_EQ(row.text(0, "startdate"), Clock::now().date().toString(Qt::ISODate));
}

// Saves and deletes that would leave nobody able to log in as administrator are refused; with a
// second administrator who may log in they pass.
TEST_F(StaffSaveTest, LastAdministratorIsKept) {
    struct Case {
        const char* name;
        const char* extraAdmin; // insert of staff 4, or ""
        std::function<QString()> act;
        QString expected;
    };
    const auto editAdmin = [this](const char* column, bool value) {
        // The record is opened inside the returned lambda, so it is read when the case runs, after
        // the reseeding and the extra administrator, not when the table is built.
        return [this, column, value] {
            auto o = open(1);
            o->values[QString::fromLatin1(column)] = value;
            return save(o->model, o->values, 2, o->marks, true).msg;
        };
    };
    const auto deleteAdmin = [] { return DeleteStaffMember(1); };
    const char* second = "insert into aa_staff(staffid,tablecode,name,loginflag,useflag,gly_flag)"
                         " values (4,'S04','赵六',1,0,1)";
    // An administrator with loginflag 0 must not count as a second one, so the delete is still
    // refused.
    const char* secondLocked =
        "insert into aa_staff(staffid,tablecode,name,loginflag,useflag,gly_flag)"
        " values (4,'S04','赵六',0,0,1)";
    const Case cases[] = {
        {"delete the only one", "", deleteAdmin, LastAdministratorDeleteText},
        {"clear 管理员标志", "", editAdmin("gly_flag", false), LastAdministratorSaveText},
        {"clear 登录标志", "", editAdmin("loginflag", false), LastAdministratorSaveText},
        {"set 离职标志", "", editAdmin("useflag", true), LastAdministratorSaveText},
        {"delete with a second who may not log in", secondLocked, deleteAdmin,
         LastAdministratorDeleteText},
        {"delete with a second", second, deleteAdmin, QString()},
        {"clear 管理员标志 with a second", second, editAdmin("gly_flag", false), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        // An empty string ends at its first character, so nothing is executed for cases without an
        // extra administrator.
        if (*c.extraAdmin)
            db().execute(QString::fromUtf8(c.extraAdmin));
        EXPECT_EQ(c.act(), c.expected);
        const bool refused = !c.expected.isEmpty();
        if (refused) {
            // A refusal must also leave the row untouched: member 1 is still an administrator who
            // may log in and has not left.
            EXPECT_EQ(count("select count(*) from aa_staff where staffid=1 and gly_flag<>0 and "
                            "loginflag<>0 and useflag=0"),
                      1);
        }
    }
}

// A deleted member takes his rights, his own layouts and his remembered login with him; other
// members keep theirs.
TEST_F(StaffSaveTest, DeleteTakesTheMembersRows) {
    // Member 3 gets a right and a layout of his own, so a delete that reached beyond member 2
    // would show in the last counts.
    db().executeScript(
        "insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) values "
        "(12,3,'0100102');"
        "insert into aa_stafflvcfg(staffid,gridname) values (2,'员工目录主项'),(3,'员工目录主项');"
        "insert into xt_userloginpwd(name,pwd) values ('张三','x')");
    EXPECT_EQ(DeleteStaffMember(2), QString());
    EXPECT_EQ(count("select count(*) from aa_staff where staffid=2"), 0);
    EXPECT_EQ(count("select count(*) from xt_authoritydetail where staffid=2"), 0);
    EXPECT_EQ(count("select count(*) from aa_stafflvcfg where staffid=2"), 0);
    EXPECT_EQ(count("select count(*) from xt_userloginpwd"), 0);
    EXPECT_EQ(count("select count(*) from xt_authoritydetail where staffid=3"), 1);
    EXPECT_EQ(count("select count(*) from aa_stafflvcfg where staffid=3"), 1);
    // Deleting a member who no longer exists reports no error, so repeating a delete is harmless.
    EXPECT_EQ(DeleteStaffMember(2), QString()) << "already gone";
}

// The reset stores the empty password's form and forgets the remembered login of that member:
// the login then opens with the empty password. A member deleted meanwhile is reported.
TEST_F(StaffSaveTest, PasswordReset) {
    db().execute("update aa_staff set loginpwd=? where staffid=2", {HashPassword("secret")});
    db().executeScript("insert into xt_userloginpwd(name,pwd) values ('张三','x'),('李四','y')");
    MemTable login;
    // Shows that the empty password fails beforehand; without this the successful login after the
    // reset would prove nothing.
    EXPECT_FALSE(CheckLogin("张三", "", login).message.isEmpty());

    EXPECT_EQ(ResetLoginPassword(2), QString());
    EXPECT_EQ(db().scalar("select loginpwd from aa_staff where staffid=2").toString(),
              StoredPasswordValue(QString()));
    EXPECT_TRUE(CheckLogin("张三", "", login).message.isEmpty());
    EXPECT_FALSE(CheckLogin("张三", "secret", login).message.isEmpty());
    EXPECT_EQ(count("select count(*) from xt_userloginpwd where name='张三'"), 0);
    EXPECT_EQ(count("select count(*) from xt_userloginpwd where name='李四'"), 1);

    // No member 99 is seeded, so this stands for one deleted in the meantime.
    EXPECT_EQ(ResetLoginPassword(99), "操作员不存在！");
}

// The birth date an identity-card number carries.
TEST(StaffIdCardTest, BirthDateFromTheNumber) {
    // In 18 characters the date is the eight digits after the first six: 110105 19900307 1234. In
    // 15 it is six digits with 19 put in front, so 900307 gives 1990-03-07. Blanks around the
    // number are ignored, and the last character may be X.
    const struct {
        const char* number;
        QDate date;
    } cases[] = {
        {"110105199003071234", QDate(1990, 3, 7)},
        {"11010519900307123X", QDate(1990, 3, 7)},
        {"  110105199003071234\t", QDate(1990, 3, 7)},
        {"110105900307123", QDate(1990, 3, 7)},
        {"110105000229123", QDate()},    // 1900 has no 29 February
        {"110105199002301234", QDate()}, // 30 February
        {"11010519900A071234", QDate()}, // a letter among the date's digits
        {"110105 99003071234", QDate()}, // a blank inside moves the positions
        {"1101051990030712", QDate()},   // 16 characters
        {"11010519900307123", QDate()},  // 17 characters
        {"   ", QDate()},
        {"", QDate()},
    };
    // A missing result is turned into an invalid QDate, which equals the QDate() used in the table
    // for numbers without a date.
    for (const auto& c : cases)
        EXPECT_EQ(BirthDateFromIdCard(QString::fromLatin1(c.number)).value_or(QDate()), c.date)
            << c.number;
}

// The marks of a window: loaded codes marked and unchanged, codes without a cell kept aside and
// never withdrawn, pending changes as inserts and deletes until the marks are reset.
TEST(StaffRightMarksTest, PendingChangesAndForeignCodes) {
    MemTable stored;
    stored.addField("authoritydetailid", MemTable::FieldType::Integer);
    stored.addField("tablecode", MemTable::FieldType::Text);
    // Rows 7 and 8 hold the same code, and 0199999 has no cell in the grid.
    const std::pair<qint64, const char*> rows[] = {
        {5, "0100102"}, {6, "0199999"}, {7, "0100303"}, {8, "0100303"}};
    for (const auto& [key, code] : rows) {
        const int r = stored.appendRow();
        stored.setValue(r, "authoritydetailid", key);
        stored.setValue(r, "tablecode", QString::fromLatin1(code));
    }
    StaffRightMarks marks;
    marks.load(stored);
    EXPECT_TRUE(marks.shown(1, 2) && marks.stored(1, 2) && !marks.changed(1, 2));
    EXPECT_FALSE(marks.hasPendingChanges());
    EXPECT_EQ(marks.foreignCodes(), QStringList({"0199999"}));

    // Withdraws what has a cell; the foreign code in row 6 must not appear among the withdrawals.
    marks.setAll(false);
    marks.set(42, 9, true);
    EXPECT_EQ(marks.pendingGrants(), QStringList({"0104209"}));
    // The doubled code is listed once here, but the block deletes both of its rows, giving keys 5,
    // 7 and 8.
    EXPECT_EQ(marks.pendingRevokes(), QStringList({"0100102", "0100303"}));
    const DetailBlock block = marks.PendingBlock();
    ASSERT_EQ(block.insertdata.size(), 1);
    EXPECT_EQ(block.insertdata[0].values[0].value.toString(), "0104209");
    QVector<qint64> deleted;
    for (const DetailDeleteRow& d : block.deldata)
        deleted << d.key;
    EXPECT_EQ(deleted, QVector<qint64>({5, 7, 8}));
    EXPECT_EQ(marks.PendingBlock().deldata.size(), 3) << "the block leaves the marks pending";

    // Module 99 and operation 10 lie outside the catalogue, so both calls are ignored rather than
    // becoming pending codes.
    marks.set(99, 2, true);
    marks.set(1, 10, true);
    EXPECT_EQ(marks.pendingGrants(), QStringList({"0104209"})) << "no cell outside the catalogue";
    // Reset drops stored, pending and foreign codes alike, so the marks are as good as new.
    marks.reset();
    EXPECT_FALSE(marks.hasPendingChanges());
    EXPECT_TRUE(marks.foreignCodes().isEmpty());
}

// Staff names are carried by the bills' role columns and the partners' salesman, all in the
// schema.
TEST_F(StaffSaveTest, NameUseOfStaffNames) {
    const QVector<NameUseColumn> uses = NameUseColumns("aa_staff");
    EXPECT_EQ(uses.size(), 19);
    db::Connection c(PoolDataDef);
    // Checked before the insert, so the later hit can only come from the charge row.
    EXPECT_FALSE(FindNameUse(c, "张三", uses).has_value());
    c.executeScript("insert into ss_charge(chargeid,zf_name) values (1,'张三')");
    const auto found = FindNameUse(c, "张三", uses);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->table + "." + found->column, "ss_charge.zf_name");
}
