#include "masterdata/AA_StaffEdit1.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/WaitBox.h"
#include "data/Rights.h"
#include "data/SelectBuilder.h"
#include "masterdata/StaffOperations.h"
#include "masterdata/StaffRecordKind.h"
#include "masterdata/StaffRightsGrid.h"

#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace arap {

namespace {

/// Reads the stored rights rows of a staff member (worker), each with the version of his row
/// in one statement: rights and version are read as one, whatever saves run meanwhile.
MemTable loadStoredRights(qint64 staffId) {
    MemTable rows;
    SelectIntoMemTable(
        QStringLiteral("aa_staff s left join xt_authoritydetail a on a.staffid=s.staffid"), rows,
        QStringLiteral("s.staffid=?"), QStringLiteral("a.tablecode asc"),
        QStringLiteral("a.authoritydetailid,a.tablecode,s.rowver"), {staffId});
    return rows;
}

} // namespace

TFrm_AA_StaffEdit1::TFrm_AA_StaffEdit1(const RecordOpen& open, QWidget* owner)
    : MasterRecordWindow(StaffRecordKind(), open, owner), mode_(open.mode),
      key_(open.mode == RecordOpen::Mode::Edit ? open.key : 0),
      mayChangeRights_(HasRight(RightsPageRight)) {
    auto* pages = findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    rightsPage = new QWidget(pages);
    rightsPage->setObjectName(QStringLiteral("TabSheet2"));
    auto* layout = new QVBoxLayout(rightsPage);
    // The rights' ring turns over the page's light panel, as the record's other rings do.
    rightsBusy = new WaitActivityIndicator(rightsPage, WaitBoxColor);
    rightsBusy->setObjectName(QStringLiteral("AID_Right"));
    rightsBusy->setFixedSize(rightsBusy->sizeHint());
    rightsBusy->hide();
    grid_ = new StaffRightsGrid(marks_, rightsPage);
    layout->addWidget(rightsBusy, 0, Qt::AlignHCenter);
    layout->addWidget(grid_, 1);
    if (mayChangeRights_) {
        pages->addTab(rightsPage, QStringLiteral("权限设置"));
    } else {
        rightsPage->hide();
        if (auto* admin = qobject_cast<QCheckBox*>(control(QStringLiteral("CB_GLY"))))
            admin->setEnabled(false);
    }
    // Editing a member saves him and closes: there is no next member to add.
    if (mode_ == RecordOpen::Mode::Edit)
        findChild<QPushButton*>(QStringLiteral("BitBtn1"))->hide();
    idCard_ = control(QStringLiteral("Edit9"));
    if (idCard_)
        idCard_->installEventFilter(this);
}

TFrm_AA_StaffEdit1::~TFrm_AA_StaffEdit1() {
    LetGoOfParts(*this);
    if (idCard_)
        idCard_->removeEventFilter(this);
}

void TFrm_AA_StaffEdit1::showEvent(QShowEvent* event) {
    MasterRecordWindow::showEvent(event);
    if (rightsStarted_)
        return;
    rightsStarted_ = true;
    loadRights();
}

void TFrm_AA_StaffEdit1::loadRights() {
    marks_.reset();
    grid_->showMarks();
    if (mode_ != RecordOpen::Mode::Edit)
        return;
    RunOnWorker(
        this,
        [this](bool on) {
            rightsBusy->setTurning(on);
            on ? beginWork() : endWork();
        },
        QStringLiteral("A_10000"), [key = key_] { return loadStoredRights(key); },
        [this](const MemTable& rows) {
            marks_.load(rows);
            grid_->showMarks();
        });
}

bool TFrm_AA_StaffEdit1::eventFilter(QObject* watched, QEvent* event) {
    // Every leaving of the number counts, also one that typed nothing in it: the birth date
    // follows the number even after it was changed by hand. A message box or another window
    // taking the keys is no leaving.
    if (watched == idCard_ && LeavesForAnotherControl(*event))
        Edit9Exit();
    return MasterRecordWindow::eventFilter(watched, event);
}

void TFrm_AA_StaffEdit1::Edit9Exit() {
    const RecordValues shown = ShownValues();
    if (const std::optional<QDate> birthday =
            BirthDateFromIdCard(shown.value(QStringLiteral("idcard")).toString()))
        setFieldValue(QStringLiteral("birthday"), birthday->toString(QStringLiteral("yyyy-MM-dd")));
}

QString TFrm_AA_StaffEdit1::extraSaveRefusal() const {
    // The rights page was offered when the window opened: the right to change rights may have
    // been taken away since, and the save must not store the page (nor leave it out) unasked.
    if (mayChangeRights_ && !HasRight(RightsPageRight))
        return RightRefusalText(QStringLiteral("权限设置"), RightOperation::Add);
    return {};
}

void TFrm_AA_StaffEdit1::extendSaveRequest(SaveRequest& request, int saveMode) const {
    Q_UNUSED(saveMode);
    // The rights as stored when the save started (the save right's test read them).
    BuildStaffSavePackage(request, marks_, HasRight(RightsPageRight));
}

void TFrm_AA_StaffEdit1::recordSaved(int saveMode) {
    // The next new member starts with the rights still ticked, none of them stored for him
    // yet; an edit closes the window.
    if (saveMode == 0) {
        marks_.keepMarksUnstored();
        grid_->showMarks();
    }
}

} // namespace arap
