/*
 * Takes a file's bytes through a fixed order of steps and stops at the first that returns an
 * error. The XML reader sees only bytes that passed the checks before it, and binding sees only a
 * form that PanelCheck accepted.
 */
#include "platform/panel/read.h"

#include "platform/panel/bytes.h"
#include "platform/panel/reasons.h"
#include "platform/panel/vocabulary.h"

#include <vector>

int PanelRead(const std::string &bytes, PanelXmlReader reader, Form *form, Reason *why) {
    *why = Reason();
    // Tested first, so the scans below run over a bounded text; exactly 4194304 bytes still pass.
    if (bytes.size() > kPanelFileMax) {
        *why = Reason{PanelReasons::kTooLarge, {}};
        return ENGINE_ERR_FORMAT;
    }
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) {
        *why = Reason{PanelReasons::kEmpty, {}};
        return ENGINE_ERR_FORMAT;
    }
    if (int rc = PanelBytesCheck(bytes, why))
        return rc;
    XmlElement root;
    XmlTreeBuilder tree(&root);
    if (int rc = reader(bytes, &tree, why))
        return rc;
    if (int rc = FormRead(root, form, why))
        return rc;
    return PanelCheck(*form, why);
}

int PanelJudge(const std::string &bytes, PanelXmlReader reader, int panelId,
               const CallbackEntry *table, std::size_t count, Form *form, BoundPanel *bound,
               Reason *why) {
    if (int rc = PanelRead(bytes, reader, form, why))
        return rc;
    std::vector<const FormWidget *> widgets;
    return PanelBind(FormDescribe(*form, &widgets), panelId, table, count, bound, why);
}
