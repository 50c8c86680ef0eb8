// The vocabulary's check, inside platform/panel/: one pass over a form
// that stops at the first thing the panel does not show, with the line it
// stands on. Its parts are read by concern: the form's structure
// (vocabulary.cpp), each property's value (vocabulary_properties.cpp),
// colours across the form (vocabulary_colours.cpp) and where station
// fields placed by hand are shown (vocabulary_fields.cpp).
#ifndef KELVADRO_PLATFORM_PANEL_VOCABULARY_CHECK_H
#define KELVADRO_PLATFORM_PANEL_VOCABULARY_CHECK_H

#include "platform/panel/reasons.h"
#include "platform/panel/vocabulary.h"
#include "platform/panel/vocabulary_tables.h"

#include <set>
#include <string>
#include <vector>

namespace PanelVocabulary {

// A space-separated list as a reason shows it: "a, b, c".
std::string listed(const char *list);
std::string range(long long low, long long high);

class Checker {
  public:
    Checker(const Form &form, Reason *why) : form_(form), why_(why) {}

    int run();

  private:
    int fail(const char *text, std::vector<std::string> args) {
        return fail(text, std::move(args), at_);
    }
    int fail(const char *text, std::vector<std::string> args, int line) {
        why_->text = text;
        why_->args = std::move(args);
        why_->line = line;
        failed_ = true;
        return ENGINE_ERR_FORMAT;
    }

    // The form's structure.
    void collectNames(const FormWidget &w);
    void collectLayoutNames(const FormLayout &layout);
    // `page`: a tab widget's page.
    int widget(const FormWidget &w, int depth, bool top, bool placed, bool page = false);
    int layout(const FormLayout &l, int depth);
    int spacer(const FormWidget &s);

    // Each property's value.
    int property(const std::string &who, const std::string &name, const FormProperty &value);
    int type(const std::string &who, const std::string &name, const FormProperty &value,
             const char *types);
    int number(const std::string &who, const std::string &name, const FormProperty &value, long low,
               long high);
    int list(const std::string &who, const std::string &name, const std::string &text, long high);
    int part(const std::string &who, const std::string &name, const FormProperty &value,
             const char *key, long low, long high, bool noMaximum = false);
    int onlyParts(const std::string &who, const std::string &name, const FormProperty &value,
                  const char *keys);

    // Colours across the form.
    int style(const FormWidget &w, const std::string &who, const FormProperty &sheet, bool top);
    int paletteReach(const FormWidget &w, const std::string &who, const FormProperty &value,
                     bool top);
    int colours();

    // Where station fields placed by their geometry are shown.
    int fields();

    static std::string describe(const FormWidget &w) {
        return "widget '" + w.name + "' (" + w.className + ")";
    }
    static std::string describe(const FormLayout &l) {
        return "layout '" + l.name + "' (" + l.className + ")";
    }
    static std::string describeSpacer(const FormWidget &s) { return "spacer '" + s.name + "'"; }
    // A layout's item, by what it holds.
    static std::string describe(const FormLayoutItem &item) {
        switch (item.kind) {
        case FormLayoutItem::Widget:
            return describe(item.widget);
        case FormLayoutItem::Layout:
            return item.layout ? describe(*item.layout) : std::string("layout");
        case FormLayoutItem::Spacer:
            break;
        }
        return describeSpacer(item.widget);
    }

    const ClassRule *classRule(const std::string &name) {
        for (std::size_t i = 0; i < kClassCount; ++i)
            if (name == kClasses[i].name)
                return &kClasses[i];
        return nullptr;
    }

    // A widget and every widget inside it.
    template <typename Fn> static void eachReached(const FormWidget &w, bool top, Fn fn) {
        fn(w, top);
        FormEachWidget(w, [&](const FormWidget &inside) { fn(inside, false); });
    }

    const Form &form_;
    Reason *why_;
    int at_ = 0; // the line of what is being checked
    bool failed_ = false;
    int widgets_ = 0;
    std::set<std::string> names_;
};

} // namespace PanelVocabulary

#endif
