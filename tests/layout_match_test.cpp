// The Win32 engine's layout arithmetic against Qt's own layouts: each panel
// an integrator might draw is built by Qt (offscreen), and the arithmetic,
// given the same panel file and each widget's size hints as Qt measured
// them, must place every widget where Qt placed it, at several window
// sizes. The Win32 engine then differs from Qt only in what it measures.
#include "support.h"
#include "panel_files.h"

#include "platform/panel/vocabulary.h"
#include "platform/panel/read.h"
#include "platform/xml_reader.h"
#include "platform/panel/form_layout.h"
#include "platform/panel/look.h"

#include <QApplication>
#include <QFile>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

std::ostream &operator<<(std::ostream &out, const LayoutRect &r) {
    return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

namespace {

int noPanel(int, int, void *, int, int) {
    return 0;
}
int noControl(int, int, int, void *, int, int) {
    return 0;
}
const CallbackEntry kCallbacks[] = {
    {"pnl", nullptr, noPanel}, {"cmdCom", noControl, nullptr}, {"SetNum", noControl, nullptr}};

LayoutPolicy policyOf(QSizePolicy::Policy p) {
    LayoutPolicy out;
    out.grow = p & QSizePolicy::GrowFlag;
    out.shrink = p & QSizePolicy::ShrinkFlag;
    out.expand = p & QSizePolicy::ExpandFlag;
    out.ignore = p & QSizePolicy::IgnoreFlag;
    return out;
}

// Qt sizes a tab widget by a frame that is not quite the room it leaves
// its pages. The arithmetic, given that frame as the tab widget's insets,
// put the pages inside it; here they go again where Qt puts them.
void placePages(const LayoutBox &box, const std::map<int, QMargins> &room,
                std::map<int, LayoutRect> *placed) {
    for (const LayoutItem &item : box.items) {
        if (!item.inner)
            continue;
        auto it = room.find(item.id);
        if (it != room.end()) {
            const LayoutRect r = placed->at(item.id);
            const QMargins &m = it->second;
            LayoutPlace(*item.inner,
                        LayoutRect{r.x + m.left(), r.y + m.top(),
                                   std::max(0, r.width - m.left() - m.right()),
                                   std::max(0, r.height - m.top() - m.bottom())},
                        placed);
        }
        placePages(*item.inner, room, placed);
    }
}

class LayoutMatch : public testing::TestWithParam<test::GoodPanel> {
  protected:
    void SetUp() override { RegisterCallbacks(kCallbacks, 3); }
    void TearDown() override {
        if (handle_ > 0)
            DiscardPanel(handle_);
    }
    // The row's panel, shown by Qt, and the same file as the engines read it.
    void load(Form *file, QWidget **form) {
        const std::string path = dir_.filePath("Kelvadro.uir").toStdString();
        test::writeFile(path, GetParam().make(test::readFile(test::shippedPanelPath())));
        // The fuzzer's seeds, beside the bad panels: fuzz/run collects these.
        if (const char *keep = std::getenv("KELVADRO_KEEP_PANELS"))
            QFile::copy(QString::fromStdString(path),
                        QString("%1/good-%2.uir").arg(keep, QString::fromStdString(test::testName(GetParam().name))));
        handle_ = LoadPanel(0, path.c_str(), 1);
        ASSERT_GT(handle_, 0);
        *form = enginePanelWidget(handle_);
        (*form)->show();
        Reason why;
        ASSERT_EQ(PanelRead(test::readFile(path), engineXmlRead, file, &why), 0);
    }
    QTemporaryDir dir_;
    int handle_ = -1;
};

TEST_P(LayoutMatch, TheArithmeticPlacesEveryWidgetWhereQtDoes) {
    Form file;
    QWidget *form = nullptr;
    ASSERT_NO_FATAL_FAILURE(load(&file, &form));
    if (!file.top.layout) {
        // Laid out by hand: Qt puts each widget where its geometry says,
        // and so does the Win32 engine (its own tests hold it to that).
        for (const FormWidget &w : file.top.children) {
            QWidget *widget = form->findChild<QWidget *>(QString::fromStdString(w.name));
            ASSERT_NE(widget, nullptr) << w.name;
            const FormProperty *g = w.property("geometry");
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(widget->geometry(),
                      QRect(std::stoi(g->parts.at("x")), std::stoi(g->parts.at("y")),
                            std::stoi(g->parts.at("width")), std::stoi(g->parts.at("height"))))
                << w.name;
        }
        return;
    }

    // Each named widget by an id, measured as Qt measures it. A container's
    // own hints are its layout's, which the arithmetic works out itself.
    std::vector<QWidget *> widgets;
    std::map<int, QMargins> pageRoom;
    LayoutReader reader;
    reader.measure = [&](const FormWidget &w) {
        LayoutMeasured m;
        QWidget *widget = form->findChild<QWidget *>(QString::fromStdString(w.name));
        if (!widget)
            return m;
        QMargins inset = widget->contentsMargins();
        if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
            // Its own: the tab bar in the frame around the pages, as the
            // Win32 engine measures its tab control.
            const QRect pages = tabs->currentWidget()->parentWidget()->geometry();
            pageRoom[int(widgets.size())] =
                QMargins(pages.left(), pages.top(), tabs->width() - pages.right() - 1,
                         tabs->height() - pages.bottom() - 1);
            // Qt's frame around the pages and the bar, as its style adds it
            // to their sizes (not quite the room it leaves them): the insets
            // the arithmetic sizes the tab widget by.
            const QTabBar *bar = tabs->tabBar();
            QSize pagesHint;
            for (int i = 0; i < tabs->count(); ++i)
                pagesHint = pagesHint.expandedTo(tabs->widget(i)->sizeHint());
            const int barWidth = std::min(bar->sizeHint().width(), 200);
            const QSize frame(tabs->sizeHint().width() - std::max(pagesHint.width(), barWidth),
                              tabs->sizeHint().height() - pagesHint.height() - bar->sizeHint().height());
            const LayoutSize around{frame.width(), bar->sizeHint().height() + frame.height()};
            inset = QMargins(0, 0, around.width, around.height);
            // The bar's width: Qt takes at most 200 pixels of it when tabs scroll.
            m.preferred = LayoutSize{barWidth + frame.width(),
                                     around.height};
            m.minimum = LayoutSize{bar->minimumSizeHint().width() + frame.width(), around.height};
        } else if (!w.layout && w.className != "QWidget") {
            m.preferred = LayoutSize{widget->sizeHint().width(), widget->sizeHint().height()};
            m.minimum = LayoutSize{widget->minimumSizeHint().width(),
                                   widget->minimumSizeHint().height()};
        }
        m.horizontal = policyOf(widget->sizePolicy().horizontalPolicy());
        m.vertical = policyOf(widget->sizePolicy().verticalPolicy());
        m.insetLeft = inset.left();
        m.insetTop = inset.top();
        m.insetRight = inset.right();
        m.insetBottom = inset.bottom();
        m.id = int(widgets.size());
        widgets.push_back(widget);
        return m;
    };
    // A tab widget places its pages once it has been shown and laid out.
    form->layout()->activate();
    QCoreApplication::processEvents();
    const LayoutBox box = LayoutOfForm(*file.top.layout, LayoutOwner::Window, reader);

    LayoutSize minimum, preferred;
    LayoutSizes(box, &minimum, &preferred);
    EXPECT_EQ(preferred.width, form->layout()->sizeHint().width());
    EXPECT_EQ(preferred.height, form->layout()->sizeHint().height());
    EXPECT_EQ(minimum.width, form->layout()->minimumSize().width());
    EXPECT_EQ(minimum.height, form->layout()->minimumSize().height());

    for (const QSize size : {QSize(minimum.width, minimum.height),
                             QSize(preferred.width, preferred.height),
                             QSize(preferred.width + 230, preferred.height + 170)}) {
        SCOPED_TRACE(testing::Message() << "window " << size.width() << "x" << size.height());
        form->resize(size);
        form->layout()->activate();
        ASSERT_EQ(form->size(), size);
        std::map<int, LayoutRect> placed;
        LayoutPlace(box, LayoutRect{0, 0, size.width(), size.height()}, &placed);
        placePages(box, pageRoom, &placed);
        ASSERT_EQ(placed.size(), widgets.size());
        // Qt lays out a tab widget's current page only: each page in turn.
        const QList<QTabWidget *> tabs = form->findChildren<QTabWidget *>();
        const int pages = tabs.isEmpty() ? 1 : tabs.front()->count();
        for (int page = 0; page < pages; ++page) {
            if (!tabs.isEmpty()) {
                tabs.front()->setCurrentIndex(page);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            }
            int compared = 0;
            for (const auto &[id, r] : placed) {
                QWidget *widget = widgets[std::size_t(id)];
                if (!widget->isVisibleTo(form))
                    continue;
                ++compared;
                const QPoint at = widget->mapTo(form, QPoint(0, 0));
                const LayoutRect qt{at.x(), at.y(), widget->width(), widget->height()};
                EXPECT_TRUE(r.x == qt.x && r.y == qt.y && r.width == qt.width &&
                            r.height == qt.height)
                    << widget->objectName().toStdString() << ": arithmetic " << r << ", Qt " << qt;
            }
            EXPECT_GT(compared, 0);
        }
    }
}

// Each widget's look as the Win32 engine works it out (enabled, font,
// colours) is what Qt gives the same widget.
TEST_P(LayoutMatch, EachWidgetLooksAsQtShowsIt) {
    Form file;
    QWidget *form = nullptr;
    ASSERT_NO_FATAL_FAILURE(load(&file, &form));
    const int defaultPoints = QApplication::font().pointSize();
    for (const auto &[widget, look] : PanelLooks(file)) {
        QWidget *w = widget == &file.top
                         ? form
                         : form->findChild<QWidget *>(QString::fromStdString(widget->name));
        ASSERT_NE(w, nullptr) << widget->name;
        SCOPED_TRACE(widget->name);
        w->ensurePolished();
        EXPECT_EQ(w->isEnabled(), look.enabled);
        EXPECT_EQ(w->font().pointSize(), look.font.pointSize ? look.font.pointSize : defaultPoints);
        EXPECT_EQ(w->font().weight(), look.font.weight);
        EXPECT_EQ(w->font().italic(), look.font.italic);
        const bool field = widget->className == "QDoubleSpinBox";
        const QPalette::ColorRole text = field ? QPalette::Text : QPalette::WindowText;
        const QPalette::ColorRole back = field ? QPalette::Base : QPalette::Window;
        // Where the look has no colour of its own, Qt shows the system's.
        const QPalette::ColorGroup group = w->palette().currentColorGroup();
        const QPalette system = QApplication::palette(w);
        EXPECT_EQ(w->palette().color(text).rgb() & 0xffffff,
                  look.style.hasColor ? look.style.color : system.color(group, text).rgb() & 0xffffff);
        if (field || widget == &file.top) {
            EXPECT_EQ(w->palette().color(back).rgb() & 0xffffff,
                      look.style.hasBackground ? look.style.background
                                               : system.color(group, back).rgb() & 0xffffff);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, LayoutMatch, testing::ValuesIn(test::kGoodPanels),
                         [](const testing::TestParamInfo<test::GoodPanel> &row) {
                             return test::testName(row.param.name);
                         });

} // namespace
