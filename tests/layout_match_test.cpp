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

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

std::ostream &operator<<(std::ostream &out, const LayoutRect &r) {
    return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

void PrintTo(const QSize &s, std::ostream *out) {
    *out << s.width() << "x" << s.height();
}

void PrintTo(const QRect &r, std::ostream *out) {
    *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

bool operator==(const LayoutPolicy &a, const LayoutPolicy &b) {
    return a.grow == b.grow && a.shrink == b.shrink && a.expand == b.expand &&
           a.ignore == b.ignore;
}

std::ostream &operator<<(std::ostream &out, const LayoutPolicy &p) {
    return out << (p.grow ? "grow " : "") << (p.shrink ? "shrink " : "")
               << (p.expand ? "expand " : "") << (p.ignore ? "ignore" : "");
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

// What a group box needs of its own, apart from its layout, as Qt
// measures it on a box with the same title and font that holds nothing:
// the title (QGroupBox::minimumSizeHint), and the frame around the layout.
struct GroupBoxOwn {
    QSize minimum;
    QMargins inset;
};
GroupBoxOwn groupBoxOwn(const FormWidget &w, const QFont &font) {
    QGroupBox probe(QString::fromStdString(FormText(w, "title")));
    probe.setFont(font);
    probe.ensurePolished();
    return {probe.minimumSizeHint().expandedTo(QSize(0, 0)), probe.contentsMargins()};
}

// What a tab widget needs of its own, as Qt measures one with the same
// tabs and font and pages that need nothing: its size hints are the bar
// in the frame; the insets the arithmetic sizes it by, the frame around
// the pages and the bar as the style adds it to their sizes; and the room
// it leaves its pages, which is not quite that frame.
struct TabsOwn {
    QSize preferred, minimum;
    QMargins inset, pageRoom;
};
TabsOwn tabWidgetOwn(const FormWidget &w, const QFont &font) {
    QTabWidget probe;
    probe.setAttribute(Qt::WA_DontShowOnScreen);
    probe.setFont(font);
    for (const FormWidget &page : w.children) {
        auto *empty = new QWidget;
        (new QVBoxLayout(empty))->setContentsMargins(0, 0, 0, 0);
        auto title = page.attributes.find("title");
        probe.addTab(empty, title == page.attributes.end()
                                ? QString()
                                : QString::fromStdString(title->second.text));
    }
    TabsOwn own;
    own.preferred = probe.sizeHint();
    own.minimum = probe.minimumSizeHint();
    // The bar's width: Qt takes at most 200 pixels of it when tabs scroll.
    const int bar = probe.usesScrollButtons() ? std::min(probe.tabBar()->sizeHint().width(), 200)
                                              : probe.tabBar()->sizeHint().width();
    own.inset = QMargins(0, 0, own.preferred.width() - bar, own.preferred.height());
    const QSize size(400, 300);
    probe.resize(size);
    probe.show();
    const QRect pages = probe.widget(0)->parentWidget()->geometry();
    own.pageRoom = QMargins(pages.left(), pages.top(), size.width() - pages.right() - 1,
                            size.height() - pages.bottom() - 1);
    return own;
}

// Every widget item of a layout, its own layout's and a tab widget's pages'.
void eachWidgetItem(const LayoutBox &box, const std::function<void(const LayoutItem &)> &fn) {
    for (const LayoutItem &item : box.items) {
        if (item.kind == LayoutItem::Widget)
            fn(item);
        if (item.inner)
            eachWidgetItem(*item.inner, fn);
    }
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

    // Each named widget by an id, measured as Qt measures it, with the
    // size policies the engines give its class. A container's own hints
    // are its layout's, which the arithmetic works out itself, and for a
    // group box and a tab widget what they need apart from it, measured on
    // a widget of their own: never what Qt made of the panel.
    std::vector<QWidget *> widgets;
    std::map<int, QMargins> pageRoom;
    LayoutReader reader;
    reader.measure = [&](const FormWidget &w) {
        LayoutMeasured m;
        QWidget *widget = form->findChild<QWidget *>(QString::fromStdString(w.name));
        if (!widget)
            return m;
        QMargins inset = widget->contentsMargins();
        if (qobject_cast<QTabWidget *>(widget)) {
            const TabsOwn own = tabWidgetOwn(w, widget->font());
            pageRoom[int(widgets.size())] = own.pageRoom;
            inset = own.inset;
            m.preferred = LayoutSize{own.preferred.width(), own.preferred.height()};
            m.minimum = LayoutSize{own.minimum.width(), own.minimum.height()};
        } else if (qobject_cast<QGroupBox *>(widget)) {
            const GroupBoxOwn own = groupBoxOwn(w, widget->font());
            inset = own.inset;
            m.minimum = LayoutSize{own.minimum.width(), own.minimum.height()};
        } else if (!w.layout && w.className != "QWidget") {
            m.preferred = LayoutSize{widget->sizeHint().width(), widget->sizeHint().height()};
            m.minimum = LayoutSize{widget->minimumSizeHint().width(),
                                   widget->minimumSizeHint().height()};
        }
        LayoutClassPolicies(w, &m.horizontal, &m.vertical);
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
    // The policies the arithmetic went by, the file's own included, are Qt's.
    eachWidgetItem(box, [&](const LayoutItem &item) {
        ASSERT_GE(item.id, 0);
        const QWidget *widget = widgets[std::size_t(item.id)];
        SCOPED_TRACE(widget->objectName().toStdString());
        EXPECT_EQ(item.horizontal, policyOf(widget->sizePolicy().horizontalPolicy()));
        EXPECT_EQ(item.vertical, policyOf(widget->sizePolicy().verticalPolicy()));
    });

    LayoutSize minimum, preferred;
    LayoutSizes(box, &minimum, &preferred);
    EXPECT_EQ(preferred.width, form->layout()->sizeHint().width());
    EXPECT_EQ(preferred.height, form->layout()->sizeHint().height());
    EXPECT_EQ(minimum.width, form->layout()->minimumSize().width());
    EXPECT_EQ(minimum.height, form->layout()->minimumSize().height());

    for (const QSize size : {QSize(minimum.width, minimum.height),
                             QSize((minimum.width + preferred.width) / 2,
                                   (minimum.height + preferred.height) / 2),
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
        // Its words as the file gives them: the tests run in English,
        // which no translation changes.
        if (const auto *label = qobject_cast<QLabel *>(w)) {
            EXPECT_EQ(label->text().toStdString(), FormText(*widget, "text"));
        }
        if (const auto *button = qobject_cast<QAbstractButton *>(w)) {
            EXPECT_EQ(button->text().toStdString(), FormText(*widget, "text"));
        }
        if (const auto *box = qobject_cast<QGroupBox *>(w)) {
            EXPECT_EQ(box->title().toStdString(), FormText(*widget, "title"));
        }
        if (const auto *tabs = qobject_cast<QTabWidget *>(w)) {
            ASSERT_EQ(std::size_t(tabs->count()), widget->children.size());
            for (int i = 0; i < tabs->count(); ++i)
                EXPECT_EQ(tabs->tabText(i).toStdString(),
                          widget->children[std::size_t(i)].attributes.at("title").text);
        }
        EXPECT_EQ(w->toolTip().toStdString(), FormText(*widget, "toolTip"));
        EXPECT_EQ(w->accessibleName().toStdString(), FormText(*widget, "accessibleName"));
    }
}

// The size policies the engines give each class are Qt's, for every
// widget the file leaves them to, laid out or placed by hand.
TEST_P(LayoutMatch, EachWidgetHasTheSizePoliciesQtGivesItsClass) {
    Form file;
    QWidget *form = nullptr;
    ASSERT_NO_FATAL_FAILURE(load(&file, &form));
    int compared = 0;
    FormEachWidget(file.top, [&](const FormWidget &widget) {
        if (widget.property("sizePolicy"))
            return;
        const QWidget *w = form->findChild<QWidget *>(QString::fromStdString(widget.name));
        ASSERT_NE(w, nullptr) << widget.name;
        SCOPED_TRACE(widget.name);
        LayoutPolicy horizontal, vertical;
        LayoutClassPolicies(widget, &horizontal, &vertical);
        EXPECT_EQ(horizontal, policyOf(w->sizePolicy().horizontalPolicy()));
        EXPECT_EQ(vertical, policyOf(w->sizePolicy().verticalPolicy()));
        ++compared;
    });
    EXPECT_GT(compared, 0);
}

// The arithmetic's numbers are Fusion's: the engine shows every panel in
// Fusion whatever style the desktop or QT_STYLE_OVERRIDE asks for (CTest
// runs this suite under the Windows style too). The same file, every
// widget of it given Fusion by hand, is laid out the same.
TEST_P(LayoutMatch, LaidOutAsInFusionWhateverTheDesktopStyle) {
    Form file;
    QWidget *form = nullptr;
    ASSERT_NO_FATAL_FAILURE(load(&file, &form));
    // Lives as long as the widgets that use it may.
    static QStyle *const fusion = [] {
        QStyle *style = QStyleFactory::create("Fusion");
        style->setParent(qApp);
        return style;
    }();
    const int again = LoadPanel(0, dir_.filePath("Kelvadro.uir").toUtf8().constData(), 1);
    ASSERT_GT(again, 0);
    QWidget *inFusion = enginePanelWidget(again);
    inFusion->setStyle(fusion);
    for (QWidget *w : inFusion->findChildren<QWidget *>())
        w->setStyle(fusion);
    inFusion->show();
    QCoreApplication::processEvents();
    const QSize hint = inFusion->sizeHint();
    EXPECT_EQ(form->sizeHint(), hint);
    EXPECT_EQ(form->minimumSizeHint(), inFusion->minimumSizeHint());
    for (const QSize size : {hint, hint + QSize(230, 170)}) {
        SCOPED_TRACE(testing::Message() << "window " << size.width() << "x" << size.height());
        form->resize(size);
        inFusion->resize(size);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        FormEachWidget(file.top, [&](const FormWidget &widget) {
            const QString name = QString::fromStdString(widget.name);
            QWidget *shown = form->findChild<QWidget *>(name);
            QWidget *fusionShown = inFusion->findChild<QWidget *>(name);
            ASSERT_TRUE(shown && fusionShown) << widget.name;
            EXPECT_EQ(QRect(shown->mapTo(form, QPoint(0, 0)), shown->size()),
                      QRect(fusionShown->mapTo(inFusion, QPoint(0, 0)), fusionShown->size()))
                << widget.name;
        });
    }
    DiscardPanel(again);
}

INSTANTIATE_TEST_SUITE_P(Panels, LayoutMatch, testing::ValuesIn(test::kGoodPanels),
                         [](const testing::TestParamInfo<test::GoodPanel> &row) {
                             return test::testName(row.param.name);
                         });

} // namespace
