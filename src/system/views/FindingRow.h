#pragma once

#include "system/DiskReport.h"

#include <QWidget>

#include <functional>

class PillLabel;
class QLabel;
class RoundButton;

// One finding of the free-up-space scan: its title and size over its
// explanation, and at most one button: "Allow" for a place that could not
// be read (it shows how to give read access), or the magnifier that shows
// the finding's files in the file manager. Nothing here changes a file.
class FindingRow : public QWidget {
    Q_OBJECT
public:
    explicit FindingRow(const DiskFinding& finding, QWidget* parent = nullptr);

    const DiskFinding& finding() const { return m_finding; }
    QString sizeText() const; // empty for a place that needs access
    PillLabel* allowButton() const { return m_allow; }
    RoundButton* showButton() const { return m_show; }
    // The permission hint, once "Allow" was clicked; empty before.
    QString hint() const;

    std::function<void(const QStringList& paths)> onShow;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DiskFinding m_finding;
    QLabel* m_size = nullptr;
    QLabel* m_hint = nullptr;
    PillLabel* m_allow = nullptr;
    RoundButton* m_show = nullptr;
};
