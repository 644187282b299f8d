#pragma once
// Asks for a geographic location (latitude, longitude, altitude) and reports
// it as text through location_selected: the edited point on "Ok", the point
// it was opened with on "Cancel".
#include "LibCore/maths/ZQGeoPoint.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <memory>

namespace Ui {
class ZQLocationQt;
}

namespace ZQTarvel {

class ZQLineEditQt;

class ZQLocationQt : public ZQDialogQt
{
    Q_OBJECT
public:
    explicit ZQLocationQt(QWidget* parent = nullptr);
    ~ZQLocationQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Modal: the answer has reached the slot, "1name( const QString& )", when this returns.
    [[nodiscard]] static int select_location(const ZQSlotQt& slot, const ZQGeoPoint& point, QWidget* parent);

    void set_location(const ZQGeoPoint& point);
    int save_changes(bool closing) override;
    int do_update_display() override;

    const ZQGeoPoint& location() const { return m_location; }
    const ZQGeoPoint& original() const { return m_original; }
    ZQLineEditQt* lat_field() const;
    ZQLineEditQt* lon_field() const;
    ZQLineEditQt* alt_field() const;

Q_SIGNALS:
    void location_selected(const QString& result);

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();

private:
    std::unique_ptr<Ui::ZQLocationQt> m_ui;
    ZQGeoPoint m_location;
    ZQGeoPoint m_original;
};

} // namespace ZQTarvel
