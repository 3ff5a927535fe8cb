#pragma once
// The destination-folder page: a header, the folder in a read-only field with a browse button,
// a progress gauge (hidden until the copy) with its footer line, and the finish and cancel
// buttons. It ends finished (wxID_OK), once its copy is done, or cancelled (wxID_CANCEL, its close
// box too); the run's flow decides what follows.

#include <chrono>

#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

#include "CopyObserver.h"
#include "FileAction.h"
#include "HtmlButton.h"
#include "HtmlPane.h"
#include "SetupStrings.h"
#include "platform/CStdStr.h"

// The page shows the copy that its finish button runs: it is the copy's observer.
class DirDialog : public wxDialog, private CopyObserver {
public:
    // Shows strings and copies as they say; they must outlive the page. The page takes its
    // parent's font.
    DirDialog(wxWindow* parent, const wxString& title, const SetupStrings& strings);
    ~DirDialog() override;

    HtmlButton* GetBrowseButton() const { return m_browseButton; }
    HtmlButton* GetFinishButton() const { return m_finishButton; }
    HtmlButton* GetCancelButton() const { return m_cancelButton; }
    wxTextCtrl* GetPathText() const { return m_pathText; }
    HtmlPane* GetHeadPane() const { return m_headPane; }
    wxGauge* GetProgressGauge() const { return m_progressGauge; }
    HtmlPane* GetFootPane() const { return m_footPane; }
    const wxColour& GetTextColour() const { return m_colours.text; }
    const wxColour& GetPageBackgroundColour() const { return m_colours.background; }

    // The folder in the field, in engine form; empty when the field holds nothing but blanks,
    // which name no folder. A root typed on purpose stays as written.
    CStdStr GetDestinationFolder() const;

protected:
    // Asks with the toolkit's folder chooser: the folder chosen, or empty after a cancel. Tests
    // answer in the chooser's place.
    virtual wxString AskForFolder(wxWindow* parent, const wxString& message,
                                  const wxString& startFolder);
    // Asks whether to replace the existing file of that name: an OverwriteAnswer, or any other
    // number for a question closed otherwise. Tests answer in the question's place.
    virtual int AskOverwrite(const wxString& fileName);

private:
    void startProgress(int total) override;
    void progress(int done) override;
    void footer(const CStdStr& text) override;
    void endProgress() override;
    int askOverwrite(const CStdStr& fileName) override;
    CStdStr textForName(const CStdStr& fileName) override;
    void WaitForFolder();
    void LetPagePaint();
    void ShowProgressNow();

    void OnFinish(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    const SetupStrings& m_strings;
    HtmlButton* m_browseButton = nullptr;
    HtmlButton* m_finishButton = nullptr;
    HtmlButton* m_cancelButton = nullptr;
    wxTextCtrl* m_pathText = nullptr;
    HtmlPane* m_headPane = nullptr;
    wxGauge* m_progressGauge = nullptr;
    HtmlPane* m_footPane = nullptr;
    // Kept because the copy builds the footer again for every file.
    PageColours m_colours;
    // A repaint for every file would cost more than the copy of a small file: the gauge's value
    // and the progress line wait here, and the page paints at most every
    // kProgressPaintInterval, each time with those of the file handled last.
    int m_pendingProgress = 0;
    CStdStr m_pendingFooter;
    bool m_footerPending = false;
    std::chrono::steady_clock::time_point m_lastProgressPaint;
    FileAction m_copy{*this, m_strings};
    // Set once finish is pressed: the page ends with that handler, and nothing may start it
    // again or close the page under it.
    bool m_finishing = false;

    wxDECLARE_EVENT_TABLE();
};
