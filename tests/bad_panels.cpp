#include "bad_panels.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

namespace test {

namespace {

std::string replaced(std::string text, const std::string &from, const std::string &to) {
    const auto at = text.find(from);
    // A fixture whose edit misses would test the shipped file instead.
    EXPECT_NE(at, std::string::npos) << "not in the panel file: " << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

const std::vector<BadPanel> kBadPanels = {
    {"missing", nullptr, ENGINE_ERR_FILE, "not found"},
    {"empty", [](std::string) { return std::string(); }, ENGINE_ERR_FORMAT, "empty"},
    {"malformed XML", [](std::string s) { return s.substr(0, s.size() / 2); }, ENGINE_ERR_FORMAT,
     "not well-formed"},
    {"more after the form", [](std::string s) { return s + "<ui version=\"4.0\"/>\n"; },
     ENGINE_ERR_FORMAT, "not well-formed"},
    {"unclosed after the form", [](std::string s) { return s + "<!-- "; }, ENGINE_ERR_FORMAT,
     "not well-formed"},
    // Junk after the form that still ends the way a form ends.
    {"unclosed comment ending in the end tag", [](std::string s) { return s + "<!-- </ui>\n"; },
     ENGINE_ERR_FORMAT, "not well-formed"},
    {"entity and a second end tag", [](std::string s) { return s + "&bogus; </ui>"; },
     ENGINE_ERR_FORMAT, "not well-formed"},
    {"a second end tag", [](std::string s) { return s + "</ui>\n"; }, ENGINE_ERR_FORMAT,
     "not well-formed"},
    {"text and a second end tag", [](std::string s) { return s + "junk</ui >"; },
     ENGINE_ERR_FORMAT, "not well-formed"},
    {"not a form", [](std::string) { return std::string("<html><body/></html>"); },
     ENGINE_ERR_FORMAT, "<html>"},
    {"wrong panel ID",
     [](std::string s) {
         return replaced(s, "<property name=\"panelId\" stdset=\"0\">\n   <number>1</number>",
                         "<property name=\"panelId\" stdset=\"0\">\n   <number>2</number>");
     },
     ENGINE_ERR_PANEL, "panel 2, not panel 1"},
    {"no panel ID",
     [](std::string s) { return replaced(s, "name=\"panelId\"", "name=\"somethingElse\""); },
     ENGINE_ERR_PANEL, "no panel 1"},
    {"unknown control callback",
     [](std::string s) {
         return replaced(s, "<string notr=\"true\">cmdCom</string>", "<string>cmdCon</string>");
     },
     ENGINE_ERR_CALLBACK, "'cmdCon' of widget 'openButton'"},
    {"unknown panel callback",
     [](std::string s) {
         return replaced(s, "<string notr=\"true\">pnl</string>", "<string>panel</string>");
     },
     ENGINE_ERR_CALLBACK, "'panel'"},
    {"panel callback on a control",
     [](std::string s) {
         return replaced(s, "<string notr=\"true\">cmdCom</string>",
                         "<string notr=\"true\">pnl</string>");
     },
     ENGINE_ERR_CALLBACK, "'pnl'"},
    {"duplicate control ID",
     [](std::string s) { return replaced(s, "<number>13</number>", "<number>12</number>"); },
     ENGINE_ERR_FORMAT, "control ID 12 is used twice"},
    {"control ID on a label",
     [](std::string s) {
         return replaced(
             s, "<widget class=\"QLabel\" name=\"portLabel\">",
             "<widget class=\"QLabel\" name=\"portLabel\">\n"
             "<property name=\"controlId\" stdset=\"0\"><number>40</number></property>");
     },
     ENGINE_ERR_TYPE, "widget 'portLabel' (QLabel) cannot be a control"},
    {"text as control ID",
     [](std::string s) { return replaced(s, "<number>13</number>", "<string>thirteen</string>"); },
     ENGINE_ERR_FORMAT, "'thirteen'"},
    {"callback without control ID",
     [](std::string s) {
         return replaced(
             s, "<widget class=\"QLabel\" name=\"portLabel\">",
             "<widget class=\"QLabel\" name=\"portLabel\">\n"
             "<property name=\"callback\" stdset=\"0\"><string>SetNum</string></property>");
     },
     ENGINE_ERR_FORMAT, "has a callback but no 'controlId'"},
    {"dialog as panel",
     [](std::string s) {
         return replaced(s, "<widget class=\"QWidget\" name=\"OperatorPanel\">",
                         "<widget class=\"QDialog\" name=\"OperatorPanel\">");
     },
     ENGINE_ERR_FORMAT, "QDialog"},
    {"document type declaration",
     [](std::string s) {
         return replaced(s, "<ui version", "<!DOCTYPE ui [<!ENTITY a \"aaaa\">]>\n<ui version");
     },
     ENGINE_ERR_FORMAT, "document type"},
};


} // namespace test
