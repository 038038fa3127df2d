#include "window/RecordsView.h"

#include <GL/freeglut.h>

#include <cstdio>

#include "app/Camera.h"
#include "gfx/FlatOverlay.h"
#include "text/Font.h"
#include "window/HallOfFame.h"
#include "window/SaveFolders.h"
#include "window/VerifyRun.h"

namespace {

const float textScale = 0.25f;  // of the font's 64-pixel em: a row of 70 characters fits
// Where a row's fields start, from the table's left side: rank, best, balls, time, date, file.
const float columns[] = {0.0f, 30.0f, 120.0f, 220.0f, 350.0f, 460.0f};

}  // namespace

RecordsView& RecordsView::instance()
{
    static RecordsView* view = new RecordsView();
    return *view;
}

RecordsView::RecordsView() = default;
RecordsView::~RecordsView() = default;

void RecordsView::open()
{
    run = std::make_unique<VerifyRun>();
    fame = std::make_unique<HallOfFame>(SaveFolders::replays(), SaveFolders::cache());
    fame->scan(*run);
    isShown = true;
}

void RecordsView::close()
{
    isShown = false;
}

void RecordsView::poll()
{
    // The verifications go on while the table is closed, so that it opens fuller next time.
    if (fame && run && fame->pending() > 0)
        fame->update(*run);
}

bool RecordsView::busy() const
{
    return fame && fame->pending() > 0;
}

std::vector<std::string> RecordsView::lines() const
{
    std::vector<std::string> text = {"Best verified games (h: back)"};
    if (!fame)
        return text;
    const auto games = fame->ranked();
    for (std::size_t i = 0; i < games.size(); ++i) {
        const Verification& v = games[i]->verification;
        char row[96];
        std::snprintf(row, sizeof row, "%zu\t%.2f m\t%ld balls\t%s\t%s\t", (i + 1) % 10,
                      static_cast<double>(v.best), v.balls, Verification::duration(v.gameMs).c_str(),
                      v.recordedAt > 0 ? HallOfFame::date(v.recordedAt).c_str() : "-");
        text.push_back(row + games[i]->name);
    }
    if (games.empty())
        text.push_back("No verified games yet: F2 saves the game so far.");
    if (fame->pending() > 0)
        text.push_back("Verifying " + std::to_string(fame->pending()) + " more...");
    else if (!fame->apart().empty())
        text.push_back(std::to_string(fame->apart().size()) +
                       (fame->apart().size() == 1 ? " file did" : " files did") + " not verify (quorbel --records)");
    return text;
}

int RecordsView::rowAt(int x, int y) const
{
    if (!fame || x < left || x > right)
        return -1;
    // A row spans from a third of its height under its baseline up to its next row.
    const float fromBelow = static_cast<float>(Camera::windowSize - y);
    const float below = rowsTop - fromBelow + rowHeight * 0.33f;
    if (below < 0.0f)
        return -1;
    const int row = static_cast<int>(below / rowHeight);
    return row < static_cast<int>(fame->ranked().size()) ? row : -1;
}

std::string RecordsView::pathOf(int row) const
{
    if (!fame || row < 0)
        return "";
    const auto games = fame->ranked();
    return row < static_cast<int>(games.size()) ? games[static_cast<std::size_t>(row)]->path : "";
}

void RecordsView::draw()
{
    if (!isShown)
        return;
    const std::vector<std::string> text = lines();
    const float top = rowsTop + rowHeight * 1.5f;
    const float bottom = rowsTop - rowHeight * static_cast<float>(text.size() - 1) - rowHeight * 0.5f;
    // A dark panel under the table; the title shows around it.
    {
        const FlatOverlay overlay(static_cast<float>(Camera::windowSize));
        glColor4f(0.0f, 0.0f, 0.0f, 0.85f);
        FlatOverlay::rectangle(left - 20.0f, bottom, right + 20.0f, top);
    }

    glPushMatrix();
    glLoadIdentity();
    glScalef(textScale, textScale, textScale);
    Font& font = Font::instance();
    glColor4f(1.0f, 0.85f, 0.3f, 1.0f);
    font.printScreen(left, rowsTop + rowHeight, "%s", text[0].c_str());
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (std::size_t i = 1; i < text.size(); ++i) {
        // A row's fields, split at tabs, each in its column.
        const float y = rowsTop - rowHeight * static_cast<float>(i - 1);
        std::size_t start = 0;
        for (float x : columns) {
            const std::size_t end = text[i].find('\t', start);
            font.printScreen(left + x, y, "%s", text[i].substr(start, end - start).c_str());
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    glPopMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
