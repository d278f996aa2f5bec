#include "app/ui/EnterKeyChain.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace arap {

namespace {

class EnterKeyChain : public QObject {
public:
    EnterKeyChain(const QList<QWidget*>& chain, QObject* parent) : QObject(parent) {
        for (QWidget* w : chain)
            chain_ << w;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        for (int i = 0; i + 1 < chain_.size(); ++i) {
            if (chain_[i] == watched) {
                if (chain_[i + 1])
                    chain_[i + 1]->setFocus();
                return true;
            }
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> chain_;
};

} // namespace

void ChainEnterKey(const QList<QWidget*>& chain) {
    if (chain.size() < 2)
        return;
    auto* filter = new EnterKeyChain(chain, chain.first());
    for (int i = 0; i + 1 < chain.size(); ++i)
        chain[i]->installEventFilter(filter);
}

} // namespace arap
