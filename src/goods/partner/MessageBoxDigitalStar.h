#pragma once

#include "render/widgets/ZButtonDelegate.h"
#include "screens/Layout.h"

#include <array>
#include <cstdint>

class Label;
class ZImage;

// The partner offers screen ("DigitalStar"): a row per offer with a countdown until it can
// be used again, and the card button that reports a download of the partner app.
class MessageBoxDigitalStar : public Layout, public ZButtonDelegate {
public:
    MessageBoxDigitalStar() = default;
    ~MessageBoxDigitalStar() override = default;

    void onShow() override;
    void update(const ZTime& dt) override;
    bool onBack() override;
    void onButtonClicked(ZButton* button) override;

    void setInstalled(bool installed);
    // Pairs the handler's offers with the rows by position.
    void refreshOffers(std::int64_t now);

private:
    struct Row {
        ZButton* button = nullptr;
        Widget* timer = nullptr;
        Label* label = nullptr;
    };

    ZButton* m_card = nullptr;
    ZImage* m_enable = nullptr;
    ZImage* m_disable = nullptr;
    bool m_installedShown = true;
    std::array<Row, 4> m_rows;
};
