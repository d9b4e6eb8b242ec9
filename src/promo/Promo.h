#pragma once

#include "promo/PromoContent.h"

#include <memory>
#include <string>
#include <vector>

// One promotion of the server's answer: its placement type, its downloadable files and its
// whole JSON object, from which each placement's operator reads its own keys.
class Promo {
public:
    Promo(int id, std::string type, std::string json);

    int getId() const { return m_id; }
    std::string getType() const { return m_type; }
    std::string getJson() const { return m_json; }
    // The first content whose path followed by filename is the URL; null when none.
    PromoContent* findContent(const std::string& url) const;
    const std::vector<std::unique_ptr<PromoContent>>& getContent() const { return m_content; }
    void addContent(std::unique_ptr<PromoContent> content) { m_content.push_back(std::move(content)); }

private:
    int m_id = 0;
    std::string m_type;
    std::string m_json;
    std::vector<std::unique_ptr<PromoContent>> m_content;
};
