#pragma once
// Texts of the wizard that are ours to word: the licence agreement, the other product's
// description and its web address.

namespace wizard_texts {

extern const char* const kLicenceAgreement;
extern const char* const kVersewellBlurb;
extern const char* const kVersewellUrl;

}  // namespace wizard_texts
