// TWindowSearch: find and replace for the main window — its documents offered to the search
// run, the find and replace components, and their handlers.
#pragma once

#include "search/find_components.h"
#include "search/search_host.h"
#include "search/search_run.h"

#include <memory>

class TWindowHost;

class TWindowSearch : public TSearchHost {
public:
    explicit TWindowSearch(TWindowHost& host);
    ~TWindowSearch() override;

    int PageCount() const override;
    TPliRichEdit* Page(int index) const override;
    int CurrentIndex() const override;
    void SelectPage(int index) override;
    void UpdateCaretPosition() override;
    QWidget* RedrawWindow() const override;
    bool StayOnTop() const override;

    TEnhFind dlgFind;
    TEnhRepl dlgReplace;
    TSearchRun& Run() { return *run_; }
    bool SearchRunning() const { return run_->SearchRunning(); }

private:
    TWindowHost& host_;
    std::unique_ptr<TSearchRun> run_;
};
