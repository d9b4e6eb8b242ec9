#pragma once

#include <string>
#include <vector>

class ofxHttpEventListener;

// One queued request of the request thread. Copies are deep; the listener is not owned.
struct HttpForm {
    // Bit 1: the fields go into the query; bit 2: POST with the fields in the body.
    static constexpr int kQuery = 1;
    static constexpr int kPost = 2;

    std::vector<std::string> IDs;
    std::vector<std::string> Values;
    int method = 0;
    // The full request URL, query text included.
    std::string action;
    // A label carried with the form; the request code does not read it.
    std::string name;
    ofxHttpEventListener* listener = nullptr;

    void addField(const std::string& id, const std::string& value)
    {
        IDs.push_back(id);
        Values.push_back(value);
    }
    // The fields as name=value pairs joined by "&", sent as they are: callers encode.
    std::string fieldText() const;
};
