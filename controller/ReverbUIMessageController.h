// The message sub-controller: a description may attach it to a container under the name
// "MessageController". It binds the container's text edit to the controller's message text
// and lets a control tagged 1000 send that text to the processor, followed by a binary
// message. The bundle's own description never asks for it.
#pragma once

#include "ui/lib/controls/ccontrol.h"
#include "ui/lib/controls/ctextedit.h"
#include "ui/lib/iviewlistener.h"
#include "ui/uidescription/icontroller.h"

#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/vst/utility/stringconvert.h"

#include <algorithm>
#include <array>
#include <string>

template <typename ControllerType>
class ReverbUIMessageController : public VSTGUI::IController, public VSTGUI::ViewListenerAdapter
{
public:
	static constexpr int32_t kSendMessageTag = 1000;
	static constexpr size_t kBinaryMessageSize = 100;

	explicit ReverbUIMessageController(ControllerType* controller_) : controller(controller_) {}

	~ReverbUIMessageController() noexcept override
	{
		if (textEdit)
			viewWillDelete(textEdit);
		controller->unregisterMessageController(this);
	}

	ReverbUIMessageController(const ReverbUIMessageController&) = delete;
	ReverbUIMessageController& operator=(const ReverbUIMessageController&) = delete;

	VSTGUI::CTextEdit* getTextEdit() const { return textEdit; }

	// Shows the controller's message text in the attached text edit, if any.
	void refreshText()
	{
		if (textEdit)
			textEdit->setText(VST3::StringConvert::convert(controller->getMessageText(), 128));
	}

	// IControlListener
	void valueChanged(VSTGUI::CControl*) override {}

	void controlEndEdit(VSTGUI::CControl* control) override
	{
		if (control->getTag() != kSendMessageTag)
			return;
		if (!(control->getValueNormalized() > 0.5f))
			return;
		if (textEdit)
			controller->sendTextMessage(textEdit->getText().c_str());
		control->setValue(0.f);
		control->invalid();
		if (Steinberg::Vst::IMessage* message = controller->allocateMessage())
		{
			message->setMessageID("BinaryMessage");
			std::array<Steinberg::uint8, kBinaryMessageSize> data{};
			for (size_t i = 0; i < data.size(); ++i)
				data[i] = static_cast<Steinberg::uint8>(i);
			message->getAttributes()->setBinary("MyData", data.data(), static_cast<Steinberg::uint32>(data.size()));
			controller->sendMessage(message);
			message->release();
		}
	}

	// IController
	VSTGUI::CView* verifyView(VSTGUI::CView* view, const VSTGUI::UIAttributes&,
	                          const VSTGUI::IUIDescription*) override
	{
		if (auto* edit = dynamic_cast<VSTGUI::CTextEdit*>(view))
		{
			if (textEdit && textEdit != edit)
				textEdit->unregisterViewListener(this);
			textEdit = edit;
			textEdit->registerViewListener(this);
			refreshText();
		}
		return view;
	}

	// IViewListener
	void viewLostFocus(VSTGUI::CView* view) override
	{
		if (!textEdit || view != textEdit)
			return;
		const std::u16string text = VST3::StringConvert::convert(textEdit->getText());
		std::array<Steinberg::Vst::TChar, 128> units{};
		const size_t count = std::min<size_t>(text.size(), units.size() - 1);
		std::copy_n(text.begin(), count, units.begin());
		controller->setMessageText(units.data());
	}

	void viewWillDelete(VSTGUI::CView* view) override
	{
		if (!textEdit || view != textEdit)
			return;
		textEdit->unregisterViewListener(this);
		textEdit = nullptr;
	}

private:
	ControllerType* controller;
	VSTGUI::CTextEdit* textEdit{nullptr};
};
