#pragma once

#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"
#include "render/widgets/ZButtonDelegate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Json;
class ScalingImage;
class ZButton;

// The shop's free bonuses ("BonusList"): on show it reads the due entries of the
// configuration keys "shop_bonus_N", fills one prepared row ("free0", "free1", ...) of its
// container per entry and hides the rest; a row's button performs its entry, handing custom
// entries to their handler and social and link entries to the bonus checker.
class BonusScrollList : public Widget, public ZButtonDelegate, public DialogDelegate, public EventListener {
public:
    // The user data of a connect-error box: which network failed.
    enum ConnectTag : unsigned { kTagFacebook = 1, kTagTwitter = 2, kTagGooglePlus = 3 };

    BonusScrollList();
    ~BonusScrollList() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;

    void rebuild();
    void clear();
    void onButtonClicked(ZButton* button) override;
    void performBonus(ZButton* button);
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    bool processEvent(Event* event) override;

    // Pictures looked up once per rebuild and key; the list holds one reference to each.
    ScalingImage* iconImage(const std::string& name);
    ScalingImage* iconBoxImage(const std::string& path);

    const std::string& containerName() const { return m_containerName; }
    const std::string& showButtonName() const { return m_showButtonName; }
    Widget* container() const { return m_container; }
    // The configuration keys of the listed entries, in order.
    std::vector<std::string> listedKeys() const;
    bool isConnectPending() const { return m_connectPending; }

private:
    struct IconRef {
        ScalingImage* image = nullptr;
        std::string name;
        bool byPath = false;
    };

    void fillRows();
    void showConnectError(const std::string& network);

    std::string m_containerName;
    std::string m_showButtonName;
    // Found on show below the parent; not owned, none while hidden.
    Widget* m_container = nullptr;
    std::vector<std::unique_ptr<Json>> m_entries;
    std::map<const Json*, std::string> m_entryKeys;
    std::map<const ZButton*, const Json*> m_buttonEntries;
    std::map<std::string, IconRef> m_iconCache;
    bool m_connectPending = false;
    bool m_listening = false;
};
