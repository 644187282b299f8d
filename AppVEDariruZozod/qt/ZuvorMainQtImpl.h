#pragma once
// The main window's private record, shared by the window's sources.
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibObject/object/ZQIdList.h"
#include "LibDate/date/ZQDate.h"

#include <QAbstractButton>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <optional>
#include <utility>
#include <vector>

namespace ZQTarvel {

struct ZuvorMainQt::Impl {
    QIcon m_calcIcon;
    QIcon m_calcDoneIcon;
    QIcon m_calcPendingIcon;
    ZQIdList m_selected;
    ZQIdList m_pendingEdit;
    int m_calendarUpdateCount = -1;
    // The worker's plans come in without stamps: the calendar is filled again
    // once plans came in since its last fill.
    int m_calendarRecalcCount = -1;
    ZQDate m_selectedDate;
    QList<QPointer<QWidget>> m_tabHistory;
    QPushButton* m_activeButton = nullptr;
    QTimer m_activeTimer;
    // Polls the recalculation worker while "Recalculating..." is shown.
    QTimer m_recalcStatusTimer;
    bool m_recalcStatusShown = false;
    QPushButton* m_recalcButton = nullptr;
    QPushButton* m_linkButton = nullptr;
    QPushButton* m_completeButton = nullptr;
    int m_linkSource = -1;
    // Which of its two icons the link action shows; none set yet at first.
    std::optional<bool> m_linkIconActive;
    double m_splitterRatio = DefaultSplitterRatio;
    bool m_detailsShown = true;
    // While the start shows the window, its redraw leaves the views alone.
    bool m_viewsHeld = false;
    ZQLabelQt* m_focusLabel = nullptr;
    // The details panes' help buttons, which answer F1 only from inside their pane.
    std::vector<std::pair<QWidget*, QPointer<QAbstractButton>>> m_paneHelp;
    std::vector<ActionRow> m_actionRows;
};

} // namespace ZQTarvel
