// How a page title names its place in the page tree: components joined by "::", the first one taken
// off at a time. "\::" stands for a literal "::" and "\\" for a backslash.
#pragma once

#include <string>

struct PageTitleHead {
  std::string component;  // the first component, its escapes resolved
  std::string rest;       // the title after the separator, escapes untouched
  bool more = false;      // a separator was found (rest may still be empty)
};

// Splits at the first "::" that is not escaped: one preceded by an odd number of backslashes is text.
PageTitleHead SplitPageTitle(const std::string& title);

// The group message: the first "%s" of the format becomes the group's text; "%%" a percent sign.
std::string FormatGroupText(const std::string& format, const std::string& group);
