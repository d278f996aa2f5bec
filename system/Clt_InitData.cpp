#include "system/Clt_InitData.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/StoredRight.h"
#include "app/ui/WidgetNames.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "system/Clt_InitDataModel.h"
#include "system/MaintenanceRunner.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace arap {

TFrm_Clt_InitData::TFrm_Clt_InitData(QWidget* owner) : WorkerDialog(owner) {
    SetUpDialog(*this, {.caption = QStringLiteral("初始化数据"),
                        .border = DialogBorder::Fixed,
                        .fixedSize = QSize(352, 163)});
    auto* panel = new QFrame(this);
    // A lowered outer and a raised inner bevel: an etched edge.
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setFixedSize(234, 146);
    baseData = new QCheckBox(QStringLiteral("初始化基础数据"), panel);
    businessData = new QCheckBox(QStringLiteral("初始化业务数据"), panel);
    auto* boxes = new QVBoxLayout(panel);
    boxes->setContentsMargins(30, 20, 10, 20);
    for (QCheckBox* box : {baseData, businessData}) {
        QFont font = box->font();
        font.setBold(true);
        box->setFont(font);
        box->setStyleSheet(QStringLiteral("color: red;"));
        boxes->addWidget(box);
    }
    startButton = new QPushButton(QStringLiteral("初始化(&O)"), this);
    closeButton = new QPushButton(QStringLiteral("退出(&C)"), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {startButton, closeButton}) {
        button->setFixedSize(90, 36);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel);
    layout->addStretch();
    layout->addLayout(buttons);
    NameParts({{panel, "Panel1"},
               {baseData, "CheckBox1"},
               {businessData, "CheckBox2"},
               {startButton, "BitBtn2"},
               {closeButton, "BitBtn3"}});
    connect(startButton, &QPushButton::clicked, this, &TFrm_Clt_InitData::BitBtn2Click);
    connect(closeButton, &QPushButton::clicked, this, &TFrm_Clt_InitData::reject);
}

void TFrm_Clt_InitData::BitBtn2Click() {
    StartInitDataWorker();
}

void TFrm_Clt_InitData::StartInitDataWorker() {
    // A second press while a run lasts starts nothing.
    if (busy())
        return;
    const bool base = baseData->isChecked();
    const bool business = businessData->isChecked();
    if (!base && !business) {
        ShowMessage(this, QStringLiteral("请勾选初始化数据类型！"));
        return;
    }
    if (!HasStoredRight(this, QString(), AdminOnlyRefusalText()))
        return;
    if (!AskQuestion(this,
                     QStringLiteral("是否确定初始化数据？初始化数据后，勾选的数据类型将被删除，"
                                    "请慎重！！！")))
        return;
    const LoggedOperator op = Session();
    ReleaseDataModuleConnection();
    RunBehindWaitBox(
        this, QStringLiteral("正在初始化数据，请稍候......"), WorkerFailureCode,
        [base, business, op] { return RunInitData(base, business, op); },
        [this](const InitDataResult& result) {
            ShowMessage(this, result.text);
            Q_EMIT initDataFinished(result.succeeded);
            if (result.succeeded)
                accept();
        });
}

} // namespace arap
