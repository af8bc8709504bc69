#pragma once

#include <QSplitter>
#include <QSplitterHandle>

namespace halyx {

// A splitter whose handles report a double-click, so the panel beside it can fit its contents.
class FittingSplitter : public QSplitter
{
    Q_OBJECT
public:
    using QSplitter::QSplitter;

Q_SIGNALS:
    void handleDoubleClicked(int index);

protected:
    QSplitterHandle *createHandle() override;
};

} // namespace halyx
