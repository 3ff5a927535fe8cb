/*
 * Helpers for the GUI tests: running the wxWidgets event loop until a condition holds or a time
 * passes, drawing an HtmlButton into an image, and finding pixels in it by colour, darkness or
 * change. main starts wxWidgets before any test runs, makes toolkit assertions fail the test, and
 * sends log messages to standard error instead of boxes. It shuts wxWidgets down afterwards, and
 * only listing the tests skips all of this.
 */
#include "GuiSupport.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

namespace {

// A toolkit assertion in a test is a fault of the code under test.
void FailOnAssert(const wxString& file, int line, const wxString& function,
                  const wxString& condition, const wxString& message) {
    // A non-fatal failure, so the test goes on and reports any later checks too.
    ADD_FAILURE() << "wxWidgets assertion in " << function.utf8_str().data() << " ("
                  << file.utf8_str().data() << ":" << line << "): " << condition.utf8_str().data()
                  << " " << message.utf8_str().data();
}

// Handles the application's pending events, then yields so the toolkit handles its own queue.
void ProcessPendingEvents() {
    wxTheApp->ProcessPendingEvents();
    wxYield();
}

} // namespace

// Checks every 5 ms, running events in between. On timeout it asks done() once more, so a
// condition met during the last round still counts.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    wxStopWatch watch;
    while (!done()) {
        if (watch.Time() > timeoutMs)
            return done();
        ProcessPendingEvents();
        wxMilliSleep(5);
    }
    return true;
}

// Runs events for the whole time whatever happens, for tests that wait for something not expected
// to come.
void RunEventsFor(int milliseconds) {
    wxStopWatch watch;
    while (watch.Time() < milliseconds) {
        ProcessPendingEvents();
        wxMilliSleep(5);
    }
}

void SaveForViewing(const wxImage& image, const wxString& name) {
    image.SaveFile(wxFileName(KENDRY_TEST_OUTPUT_DIR, name, "png").GetFullPath(),
                   wxBITMAP_TYPE_PNG);
}

wxImage RenderButton(HtmlButton& button, const HtmlButton::ItemState& state) {
    const wxSize size = button.GetSize();
    wxBitmap bitmap(size.x, size.y);
    {
        // The DC's scope ends before the conversion, so the bitmap is released from the DC first.
        wxMemoryDC dc(bitmap);
        button.DrawItem(dc, size, state);
    }
    return bitmap.ConvertToImage();
}

namespace {

// The smallest rectangle within area holding every pixel for which found(x, y) holds.
wxRect FindPixels(const wxImage& image, const wxRect& area,
                  const std::function<bool(int, int)>& found) {
    // The area is clipped to the image, so no pixel outside it is read.
    const wxRect inside = area.Intersect(wxRect(image.GetSize()));
    wxRect bounds;
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y) {
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x) {
            if (found(x, y))
                bounds = bounds.IsEmpty() ? wxRect(x, y, 1, 1) : bounds.Union(wxRect(x, y, 1, 1));
        }
    }
    return bounds;
}

bool SamePixel(const wxImage& a, const wxImage& b, int x, int y) {
    return a.GetRed(x, y) == b.GetRed(x, y) && a.GetGreen(x, y) == b.GetGreen(x, y) &&
           a.GetBlue(x, y) == b.GetBlue(x, y);
}

} // namespace

wxRect FindColour(const wxImage& image, const wxColour& colour) {
    return FindPixels(image, wxRect(image.GetSize()), [&](int x, int y) {
        return image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
               image.GetBlue(x, y) == colour.Blue();
    });
}

wxRect FindInk(const wxImage& image, const wxRect& area) {
    // Darker than a light grey in every channel: the text with the edges that smooth it (a dot
    // is little else), not a button's light face or a coloured default frame.
    return FindPixels(image, area, [&](int x, int y) {
        // For example (200,100,100) is not ink, since its largest channel, 200, is not below 192.
        return std::max({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}) < 192;
    });
}

wxRect FindChanges(const wxImage& before, const wxImage& after, const wxRect& area) {
    // Pixels are read at before's coordinates, so after must be at least as large.
    return FindPixels(before, area, [&](int x, int y) { return !SamePixel(before, after, x, y); });
}

wxPoint LinkCentre(const wxImage& image) {
    const wxRect link = FindColour(image, wxColour(0, 0, 0xff));
    // The centre is the blue rectangle's corner plus half its size, in whole pixels, or
    // wxDefaultPosition when no pure blue is found.
    return link.IsEmpty() ? wxDefaultPosition : link.GetPosition() + link.GetSize() / 2;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "These tests need an X display (run them under xvfb-run).\n");
        return 1;
    }
    wxSetAssertHandler(FailOnAssert);
    // SetActiveTarget returns the previous target, which is deleted here.
    delete wxLog::SetActiveTarget(new wxLogStderr); // no message boxes
    wxInitAllImageHandlers();
    // The application's own start-up runs before any test.
    wxTheApp->CallOnInit();
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
