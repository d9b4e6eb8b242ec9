#pragma once

// The social handlers whose work is this library's, under their network names.
void registerSocialHandlers();
