/*
 * Prepares the process for its windows: the default locale, the font and Qt's Chinese texts come
 * first, then the handlers the windows share.
 */
#include "app/ui/Application.h"
#include "app/ui/BehindWaitBox.h"
#include "app/ui/FocusMarks.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/PlainTexts.h"
#include "platform/sys/ProgramFont.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace arap {

void SetUpApplication(QApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QApplication::setFont(ProgramFont(QApplication::font().pointSize()));
    // The translator has to outlive this call to go on supplying texts, so the application owns
    // it; when no texts load it is deleted at once.
    auto* translator = new QTranslator(&app);
    if (LoadQtChineseTexts(*translator))
        QApplication::installTranslator(translator);
    else
        delete translator;
    InstallProgramKeys(app);
    InstallFocusMarks(app);
    InstallPlainTexts(app);
    InstallGridLongWork();
}

bool LoadQtChineseTexts(QTranslator& translator) {
    return translator.load(QStringLiteral("qtbase_zh_CN"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace arap
