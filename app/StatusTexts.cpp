#include "app/StatusTexts.h"

#include "app/LunarCalendar.h"
#include "data/Globals.h"
#include "data/SessionState.h"

#include <algorithm>

namespace arap {

QString MainWindowCaption() {
    const QString& softName = Session().SoftName;
    // Blanks and control characters alone name nothing: the standard title stands. A name with
    // blanks around it is shown as stored.
    const bool named = std::any_of(softName.cbegin(), softName.cend(),
                                   [](QChar c) { return c.unicode() > 32; });
    return named ? softName : ApplicationTitle();
}

QString StatusFolderText() {
    return QStringLiteral("安装目录：") + ProgramFolder;
}

QString StatusDateText(const QDate& day) {
    static const char16_t* const weekdays[] = {u"星期天", u"星期一", u"星期二", u"星期三",
                                               u"星期四", u"星期五", u"星期六"};
    QString lunar;
    try {
        if (const auto date = SolarToLunar(day.year(), day.month(), day.day()))
            lunar = LunarDateText(*date);
    } catch (...) {
        // The lunar part is an extra: the date and weekday are shown without it.
    }
    return QStringLiteral("今天是：") + day.toString(QStringLiteral("yyyy-MM-dd")) + ' ' +
           QString::fromUtf16(weekdays[day.dayOfWeek() % 7]) + ' ' + lunar;
}

QString StatusOperatorText() {
    const SessionState& s = Session();
    return s.OperatorName + '[' + s.OperatorRole + ']';
}

QString StatusSiteText() {
    return QStringLiteral("官方网站：") + OfficialSiteAddress;
}

} // namespace arap
