#pragma once

class FactoryRegistry;

// The options, PIN-code, language and credits screens under their factory names.
void registerOptionsScreenTypes(FactoryRegistry& registry);
