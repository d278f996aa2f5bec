#include "shell/MainCommands.h"

#include "data/Globals.h"
#include "data/SessionState.h"

namespace arap {

namespace {

MainCommand tab(const char* button, const char* caption, const char* glyph, const char* code) {
    MainCommand c;
    c.button = QString::fromUtf8(button);
    c.caption = QString::fromUtf8(caption);
    c.glyph = QString::fromUtf8(glyph);
    c.right = RightTest::Code;
    c.rightCode = QString::fromUtf8(code);
    c.module = c.caption;
    c.kind = CommandKind::Tab;
    return c;
}

MainCommand run(const char* button, const char* caption, const char* glyph, RightTest right,
                const char* code = "", RightOperation operation = RightOperation::Browse,
                const char* module = "") {
    MainCommand c;
    c.button = QString::fromUtf8(button);
    c.caption = QString::fromUtf8(caption);
    c.glyph = QString::fromUtf8(glyph);
    c.right = right;
    c.rightCode = QString::fromUtf8(code);
    c.operation = operation;
    c.module = *module ? QString::fromUtf8(module) : c.caption;
    c.kind = CommandKind::Run;
    return c;
}

MainCommand own(const char* button, const char* caption, const char* glyph) {
    MainCommand c;
    c.button = QString::fromUtf8(button);
    c.caption = QString::fromUtf8(caption);
    c.glyph = QString::fromUtf8(glyph);
    c.kind = CommandKind::Own;
    return c;
}

MainCommand with(MainCommand c, const char* hint) {
    c.hint = QString::fromUtf8(hint);
    return c;
}

MainCommand after(MainCommand c, AfterRun what) {
    c.after = what;
    return c;
}

MainCommand stopsLock(MainCommand c) {
    c.stopsLockTimer = true;
    return c;
}

MainCommand reuse(MainCommand c) {
    c.marksReuse = true;
    return c;
}

QList<MainCommand> buildTable() {
    using R = RightTest;
    return {
        // Application menu.
        after(with(run("B_S_ConCfg", "公司信息", "司", R::Admin), "公司信息"),
              AfterRun::ReloadWhenSaved),
        after(run("B_S_SysSet", "系统设置", "设", R::Admin), AfterRun::ReloadWhenSaved),
        [] {
            MainCommand c = tab("B_S_SysLog", "系统日志", "志", "");
            c.right = RightTest::Admin;
            return c;
        }(),
        run("B_S_EditMyPWD", "更改登录密码", "密", R::None),
        own("B_S_ChangeOP", "更换操作员", "换"),
        own("B_S_Lock", "离开锁定", "锁"),
        own("B_S_Close2", "退出系统", "退"),
        // 基础数据
        after(run("B_B_BaseList", "系统字典", "典", R::Code, "0100102"),
              AfterRun::LoadNewBillDefaults),
        run("B_B_DepartmentList", "部门目录", "部", R::Code, "0100202"),
        tab("B_B_StaffList", "员工目录", "员", "0100302"),
        run("B_B_CustomerType", "往来单位分类", "类", R::Code, "0100402"),
        tab("B_B_CustomerList", "往来单位目录", "客", "0100502"),
        stopsLock(run("B_B_CustomerInput", "导入往来单位", "导", R::Code, "0100603",
                      RightOperation::Add)),
        run("B_B_GoodsType", "产品分类", "类", R::Code, "0100702"),
        tab("B_B_GoodsList", "产品目录", "品", "0100802"),
        stopsLock(
            run("B_B_Input_Goods", "导入产品", "导", R::Code, "0100903", RightOperation::Add)),
        own("B_B_Close1", "退出系统", "退"),
        // 业务
        stopsLock(run("B_Y_Input_YS", "导入应收单", "导", R::Code, "0101003", RightOperation::Add)),
        stopsLock(run("B_Y_Input_YF", "导入应付单", "导", R::Code, "0101103", RightOperation::Add)),
        reuse(with(tab("B_Y_YSKD", "应收开单", "收", "0101202"), "添加一笔应收款")),
        tab("B_Y_YSCX", "应收查询", "查", "0101302"),
        with(tab("B_Y_SKKD", "收款开单", "款", "0101402"), "应收款已收到或预收款"),
        tab("B_Y_SKCX", "收款查询", "查", "0101502"),
        with(tab("B_Y_KPDJ", "开票登记", "票", "0101602"), "收款后开出发票或预开发票"),
        tab("B_Y_KPCX", "开票查询", "查", "0101702"),
        reuse(with(tab("B_Y_YFKD", "应付开单", "付", "0101802"), "添加一笔应付款")),
        tab("B_Y_YFCX", "应付查询", "查", "0101902"),
        with(tab("B_Y_FKKD", "付款开单", "款", "0102002"), "应付款已付出或预付款"),
        tab("B_Y_FKCX", "付款查询", "查", "0102102"),
        with(tab("B_Y_SPDJ", "收票登记", "票", "0102202"), "付款后接收发票或预收发票"),
        tab("B_Y_SPCX", "收票查询", "查", "0102302"),
        // 统计
        tab("B_T_YSYFHZZ", "应收应付汇总账", "汇", "0102402"),
        tab("B_T_YSYFYDT", "应收应付月度图", "图", "0102502"),
        tab("B_T_YSZZ", "应收总账", "账", "0102602"),
        tab("B_T_YSZLB", "应收账龄表", "龄", "0102702"),
        tab("B_T_YFZZ", "应付总账", "账", "0102802"),
        tab("B_T_YFZLB", "应付账龄表", "龄", "0102902"),
        tab("B_T_YWXMTJ", "业务项目统计", "项", "0103002"),
        tab("B_T_JSZHTJ", "结算账户统计", "户", "0103102"),
        tab("B_T_YGTJ", "员工统计", "员", "0103202"),
        tab("B_T_CPHZTJ", "产品汇总统计", "汇", "0103302"),
        tab("B_T_CPMXTJ", "产品明细统计", "细", "0104202"),
        tab("B_T_XZTJ", "销账统计", "销", "0103402"),
        run("B_T_DQTX", "到期提醒", "期", R::Code, "0103502"),
        // 工具
        run("B_T_Wdsz", "我的设置", "我", R::None),
        run("B_T_Dypz", "打印配置", "印", R::Code, "0103602"),
        after(run("B_T_Bfpz", "备份配置", "配", R::Admin), AfterRun::LoadConfigWhenSaved),
        run("B_T_Sdbf", "手动备份", "备", R::Code, "0103703", RightOperation::Add, "备份数据"),
        run("B_T_Bfrz", "备份日志", "志", R::Admin),
        run("B_T_Hfsj", "恢复数据", "恢", R::Code, "0103803", RightOperation::Add, "数据恢复"),
        stopsLock(
            run("B_T_Yssj", "压缩数据", "压", R::Code, "0103903", RightOperation::Add, "数据压缩")),
        stopsLock(run("B_T_Xfsj", "修复数据", "修", R::None)),
        run("B_T_Cshsj", "初始化数据", "初", R::Admin),
        stopsLock(run("B_T_Sxzjz", "刷新主键值", "键", R::None)),
        stopsLock(run("B_T_Sxspm", "刷新首拼码", "拼", R::None)),
        stopsLock(own("B_T_Sxdnsj", "刷新电脑时间", "时")),
        own("B_T_Azml", "安装目录", "目"),
        own("B_T_Cwrz", "错误日志", "错"),
        own("B_T_Jsq", "计算器", "算"),
        // 窗口
        own("B_C_Cd", "层叠", "叠"),
        own("B_C_Pp", "平铺", "铺"),
        own("B_C_Pltb", "排列图标", "排"),
        own("B_C_Qbgb", "全部关闭", "关"),
        own("B_C_Qbzxh", "全部最小化", "小"),
        // 帮助
        run("B_M_Update", "在线升级", "升", R::None),
        own("B_M_Zswj", "使用说明", "帮"),
        own("B_M_URL", "官方网站", "网"),
        run("B_M_About", "关于我们", "关", R::None),
    };
}

RibbonItem button(const char* name) {
    return {QString::fromUtf8(name), {}, {}, {}};
}

RibbonItem dropDown(const char* caption, const char* glyph, QStringList buttons) {
    return {{}, QString::fromUtf8(caption), QString::fromUtf8(glyph), std::move(buttons)};
}

} // namespace

const QList<MainCommand>& MainCommandTable() {
    static const QList<MainCommand> table = buildTable();
    return table;
}

const MainCommand* FindMainCommand(const QString& name) {
    for (const MainCommand& c : MainCommandTable()) {
        if (c.button == name)
            return &c;
    }
    return nullptr;
}

const QList<RibbonTabLayout>& RibbonLayout() {
    static const QList<RibbonTabLayout> layout = {
        {QStringLiteral("基础数据"),
         {{button("B_B_BaseList")},
          {button("B_B_DepartmentList"), button("B_B_StaffList")},
          {button("B_B_CustomerType"), button("B_B_CustomerList"), button("B_B_CustomerInput")},
          {button("B_B_GoodsType"), button("B_B_GoodsList"), button("B_B_Input_Goods")},
          {button("B_B_Close1")}}},
        {QStringLiteral("业务"),
         {{button("B_Y_Input_YS"), button("B_Y_Input_YF")},
          {button("B_Y_YSKD"), button("B_Y_YSCX"), button("B_Y_SKKD"), button("B_Y_SKCX"),
           button("B_Y_KPDJ"), button("B_Y_KPCX")},
          {button("B_Y_YFKD"), button("B_Y_YFCX"), button("B_Y_FKKD"), button("B_Y_FKCX"),
           button("B_Y_SPDJ"), button("B_Y_SPCX")}}},
        {QStringLiteral("统计"),
         {{button("B_T_YSYFHZZ"), button("B_T_YSYFYDT")},
          {button("B_T_YSZZ"), button("B_T_YSZLB")},
          {button("B_T_YFZZ"), button("B_T_YFZLB")},
          {button("B_T_YWXMTJ"), button("B_T_JSZHTJ"), button("B_T_YGTJ"),
           dropDown("产品统计", "产", {"B_T_CPHZTJ", "B_T_CPMXTJ"})},
          {button("B_T_XZTJ")},
          {button("B_T_DQTX")}}},
        {QStringLiteral("工具"),
         {{button("B_T_Wdsz"), button("B_T_Dypz")},
          {dropDown("备份数据", "备", {"B_T_Bfpz", "B_T_Sdbf", "B_T_Bfrz"}), button("B_T_Hfsj"),
           button("B_T_Yssj"), button("B_T_Xfsj"), button("B_T_Cshsj")},
          {dropDown("刷新数据", "刷", {"B_T_Sxzjz", "B_T_Sxspm", "B_T_Sxdnsj"})},
          {button("B_T_Azml"), button("B_T_Cwrz"), button("B_T_Jsq")}}},
        {QStringLiteral("窗口"),
         {{button("B_C_Cd"), button("B_C_Pp"), button("B_C_Pltb"), button("B_C_Qbgb"),
           button("B_C_Qbzxh")}}},
        {QStringLiteral("帮助"),
         {{button("B_M_Update"), button("B_M_Zswj")}, {button("B_M_URL")}, {button("B_M_About")}}},
    };
    return layout;
}

const QStringList& ApplicationMenuLayout() {
    static const QStringList menu = {"B_S_ConCfg", QString(),       "B_S_SysSet",   "B_S_SysLog",
                                     QString(),    "B_S_EditMyPWD", "B_S_ChangeOP", "B_S_Lock",
                                     QString(),    "B_S_Close2"};
    return menu;
}

QString CommandRefusalText(const MainCommand& command) {
    if (command.right == RightTest::Admin)
        return AdminOnlyRefusalText();
    return RightRefusalText(command.module, command.operation);
}

bool PassesRightTest(const MainCommand& command) {
    switch (command.right) {
    case RightTest::None:
        return true;
    case RightTest::Admin:
        return Session().isAdministrator();
    case RightTest::Code:
        return HasRight(command.rightCode);
    }
    return false;
}

} // namespace arap
