#pragma once

#include <string>
#include <vector>

class TiXmlElement;

// One command with its parameters and the name of the handler that receives it.
struct CommandBinding {
    CommandBinding(std::string command, std::vector<std::string> params, std::string handler)
        : command(std::move(command)), params(std::move(params)), handler(std::move(handler))
    {
    }
    CommandBinding(std::string command, std::vector<std::string> params, std::string handler, std::string tag)
        : command(std::move(command)), params(std::move(params)), handler(std::move(handler)), tag(std::move(tag))
    {
    }

    std::string id; // identifies the binding among its owner's bindings
    std::string command;
    std::vector<std::string> params;
    std::string handler;    // empty: the Application
    std::string tag;        // a label kept for the owner
    bool completed = false; // set by owners that track execution
};

// Appends the binding that element describes ("cmd", "param", "handler", "tag", "id"
// attributes and "Param" children with "value"); an element without "cmd" adds nothing.
void readCommandBinding(const TiXmlElement* element, std::vector<CommandBinding>& bindings);

// readCommandBinding for each child of parent named exactly elementName, in order.
void readCommandBindings(const std::string& elementName, const TiXmlElement* parent,
                         std::vector<CommandBinding>& bindings);
