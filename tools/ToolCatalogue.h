#pragma once

#include "Catalogue.h"

#include <string>

class ICatalogueListener;

// Loads a catalogue with the questionnaire's loader. What the user would be
// shown in message boxes goes to standard error as "FILE: error: text"; any
// such message means the file could not be loaded, and the result is false.
bool LoadToolCatalogue(const std::string& path, CCatalogue& catalogue, ICatalogueListener* listener = nullptr);

// Czech quotation marks around a name taken from the file.
std::string Quoted(const std::string& text);
