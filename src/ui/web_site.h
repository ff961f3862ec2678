#pragma once

namespace vantrel::ui {

// The program's home page on the web.
class WebSite {
public:
    static constexpr char kHomePage[] = "https://vantrel.example.org/";
};

}  // namespace vantrel::ui
