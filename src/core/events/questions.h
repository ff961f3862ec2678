#pragma once

#include <functional>
#include <string>

namespace vantrel {

struct TransferRequest;

// The messages and questions workers put to the user through the frame; the frame's handlers
// run on its thread (the UI thread). ShowMessage needs no answer: an implementation may queue a
// copy of the text and return at once. AskYesNo and AskCredentials run there while the calling
// worker waits, after everything the same worker sent before. An implementation may drop every
// call once the frame has begun to close.
class Questions {
public:
    virtual ~Questions() = default;

    // A modal message with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // Asks for a user name and password for the request; false when the user cancels.
    virtual bool AskCredentials(const TransferRequest& request, std::string& user,
                                std::string& password) = 0;

    // The same questions for a transfer that must not wait for the answer: `answer` runs once,
    // on any thread, with the reply, and with No (or the cancel) when the frame closes before
    // the user answers. It must return at once. The defaults ask on the calling thread.
    virtual void AskYesNoThen(const std::string& text, std::function<void(bool)> answer) {
        answer(AskYesNo(text));
    }
    using CredentialsAnswer =
        std::function<void(bool given, const std::string& user, const std::string& password)>;
    virtual void AskCredentialsThen(const TransferRequest& request, std::string user,
                                    std::string password, CredentialsAnswer answer) {
        const bool given = AskCredentials(request, user, password);
        answer(given, user, password);
    }
};

}  // namespace vantrel
