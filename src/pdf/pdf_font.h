#pragma once

#include "pdf/pdf_object.h"

#include <string>

namespace brindle::pdf {

class PSPDFFontList;

// A document font: what the resources and the content streams need of every kind of PDF font.
// The simple and composite fonts derive from it and add their metrics, encodings and parts.
class PSPDFCustomFont : public PSPDFObject
{
public:
    PSPDFCustomFont(PSPDFFontList* owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}

    PSPDFFontList* owner() const { return m_owner; }
    // The resource name without its slash: "F0", "F1", ...
    const std::string& name() const { return m_name; }
    // Set when a content stream selects the font; fonts never selected are not written.
    bool used() const { return m_used; }
    void setUsed(bool used) { m_used = used; }

    std::string typeName() const override { return "/Font"; }

private:
    PSPDFFontList* m_owner;
    std::string m_name;
    bool m_used = false;
};

class PSPDFFontList : public PSPDFObjectList<PSPDFCustomFont>
{
public:
    void removeUnusedFonts();
};

} // namespace brindle::pdf
