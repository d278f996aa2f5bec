#pragma once
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace arap {

struct PickPaging;

/// The bottom bar of a paged list: the panels "总记录：", "总页数：", "当前页：" (objectName
/// "StatusBar1") and the paging buttons "首页", "上一页", "下一页", "尾页", "全部" (objectNames
/// "SpBtFirst" … "SpBtAll"); the bar itself is "Panel4".
class ListPagingBar : public QWidget {
public:
    /// The paging commands in the order of the buttons.
    enum Command { First, Prior, Next, Last, All };

    /// `onCommand` runs when a paging button is clicked.
    ListPagingBar(QWidget* parent, std::function<void(Command)> onCommand);

    /// The `onCommand` of a window whose paging routines are its own members, given in the
    /// buttons' order.
    template <class Window>
    static std::function<void(Command)> Routines(Window* window, void (Window::*first)(),
                                                 void (Window::*prior)(), void (Window::*next)(),
                                                 void (Window::*last)(), void (Window::*all)()) {
        // A switch, not an array indexed by the command: GCC's sanitizer build takes the
        // array's read for one of an uninitialised value.
        return [=](Command command) {
            switch (command) {
            case First:
                return (window->*first)();
            case Prior:
                return (window->*prior)();
            case Next:
                return (window->*next)();
            case Last:
                return (window->*last)();
            case All:
                return (window->*all)();
            }
        };
    }

    /// Shows the panels' texts and the buttons' states of `paging`.
    void showState(const PickPaging& paging);
    /// The three panels' texts.
    QStringList statusTexts() const;

private:
    QLabel* panels_[3] = {};
    QToolButton* buttons_[5] = {};
};

} // namespace arap
