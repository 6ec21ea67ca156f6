/*
 * Declares one function and includes <string> itself for its signature.
 */
#pragma once

#include <string>

std::string Shout(const std::string& word);
