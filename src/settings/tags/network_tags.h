#pragma once
// The network side of the driver: what the networking server program hands to a driver it runs
// in server mode (the device to serve, the socket, its time-out, a yield procedure), the three
// lists of the network setup sheet (configured connections, local scanners, shared scanners)
// with a flag each that enables the sheet's buttons, the fields of the add and share dialogs,
// and the switch that disables networking. None of them is kept in presets or tag files.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/isis_tag_ids.h"
#include "settings/model_tag.h"
#include "transport/network/network_config_tags.h"
#include "settings/model_tags.h"

// The setup sheet's three lists, over the framework's list classes.
class NetworkNetworkConfigSuperC : public ModelTagC<SDKTagNetworkNetworkConfigC> {
public:
    using ModelTagC::ModelTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override { return SDKTagNetworkNetworkConfigC::GetChoice(); }
};

// Setting its default changes nothing.
class NetworkLocalConfigSuperC : public ModelTagC<SDKTagNetworkLocalConfigC> {
public:
    using ModelTagC::ModelTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override { return SDKTagNetworkLocalConfigC::GetChoice(); }
    void SetDefaultOne() override {}
};

// Setting its default changes nothing.
class NetworkSharedConfigSuperC : public ModelTagC<SDKTagNetworkSharedConfigC> {
public:
    using ModelTagC::ModelTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override { return SDKTagNetworkSharedConfigC::GetChoice(); }
    void SetDefaultOne() override {}
};

// A flag that enables buttons of the setup sheet while a list names an entry to act on: the
// list's text is not empty and none of the `placeholders` (compared without regard to case,
// translated first when `translated`).
class ListSelectionTagC : public LongListTagC {
public:
    ListSelectionTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, ModelTag list,
                      std::initializer_list<const char*> placeholders, bool translated);
    bool IsEnabled() override;

private:
    ModelTag m_list;
    std::vector<const char*> m_placeholders;
    bool m_bTranslated;
};

// How a field of the add dialog follows the choice between a computer name and an address.
enum class ServerField { ByName, ByAddress };

// A text field of the add dialog, live only for its kind of server; disabled it reads as
// `disabledText`.
class ServerTextTagC : public TextAnyTagC {
public:
    ServerTextTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, const char* defaultText, ServerField field,
                   const char* disabledText)
        : TextAnyTagC(owner, info, defaultText), m_field(field), m_disabledText(disabledText) {}
    bool IsEnabled() override;
    std::string GetDisabledValue() override { return m_disabledText; }

private:
    ServerField m_field;
    const char* m_disabledText;
};

// The server's TCP port, live only for a server given by address.
class NetworkAddServerPortSuperC : public LongRangeTagC {
public:
    using LongRangeTagC::LongRangeTagC;
    bool IsEnabled() override;
};

// The user may switch networking off only where the driver's networking policy lets it;
// otherwise the policy decides and the tag shows that.
class NetworkDisableNetworkingSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsEnabled() override;
    int32_t GetDisabledValue() override;
};

// Live while networking is not switched off.
class NetworkDisableNetworkingDialogSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsEnabled() override;
};

struct NetworkTags {
    explicit NetworkTags(SDK_DRIVERC* driver);

    static constexpr int32_t OFF_ON[] = {0, 1};
    static constexpr int32_t OFF[] = {0};
    static constexpr uint32_t HELP_SERVER_TYPE = 0x100200;
    static constexpr uint32_t HELP_SERVER_NAME = 0x100201;
    static constexpr uint32_t HELP_SERVER_ADDRESS = 0x100202;
    static constexpr uint32_t HELP_SERVER_PORT = 0x100203;
    static constexpr const char* IP_LABEL = "IP &Address (A.B.C.D Format):";
    static constexpr const char* PORT_LABEL = "&Port Number:";
    static constexpr int32_t DEFAULT_SERVER_PORT = 57262;
    static constexpr int32_t DEFAULT_SHARE_TIMEOUT_SECONDS = 3600;

    SDK_DRIVERC* owner;

    // Handed over by the networking server program before it asks the driver to serve.
    TextAnyTagC NetworkConnectionInfo{
        owner, {"NetworkConnectionInfo", TagId::NetworkConnectionInfo, Persistence::No}};
    LongAnyTagC NetworkSocketHandle{owner,
                                    {"NetworkSocketHandle", TagId::NetworkSocketHandle, Persistence::No}};
    // Seconds to wait for a request; 0 waits without limit.
    LongAnyTagC NetworkSocketTimeout{owner,
                                     {"NetworkSocketTimeout", TagId::NetworkSocketTimeout, Persistence::No}};
    // A procedure of one argument called after every request header; non-zero stops serving.
    LongAnyTagC NetworkYieldProc{owner, {"NetworkYieldProc", TagId::NetworkYieldProc, Persistence::No}};
    LongAnyTagC NetworkYieldProcParam{
        owner, {"NetworkYieldProcParam", TagId::NetworkYieldProcParam, Persistence::No}};

    NetworkNetworkConfigSuperC NetworkNetworkConfig{owner, {"NetworkNetworkConfig", 5826, Persistence::No}};
    NetworkLocalConfigSuperC NetworkLocalConfig{owner, {"NetworkLocalConfig", 5827, Persistence::No}};
    NetworkSharedConfigSuperC NetworkSharedConfig{owner, {"NetworkSharedConfig", 5828, Persistence::No}};
    ListSelectionTagC NetworkNetworkSelected{owner,
                                             {"NetworkNetworkSelected", 0, Persistence::No},
                                             ModelTag::NetworkNetworkConfig,
                                             {"None"},
                                             false};
    ListSelectionTagC NetworkLocalSelected{owner,
                                           {"NetworkLocalSelected", 0, Persistence::No},
                                           ModelTag::NetworkLocalConfig,
                                           {"None", "No Devices Found"},
                                           true};
    ListSelectionTagC NetworkSharedSelected{
        owner, {"NetworkSharedSelected", 0, Persistence::No}, ModelTag::NetworkSharedConfig, {"None"}, false};

    // The add dialog: 0 finds the server by computer name, 1 by IP address and port.
    LongListTagC NetworkAddServerType{
        owner, {"NetworkAddServerType", 5835, Persistence::No, true, HELP_SERVER_TYPE}, OFF_ON, 0};
    ServerTextTagC NetworkAddServerName{
        owner,
        {"NetworkAddServerName", 5836, Persistence::No, true, HELP_SERVER_NAME},
        "",
        ServerField::ByName,
        ""};
    ServerTextTagC NetworkAddServerIP{
        owner,
        {"NetworkAddServerIP", 5837, Persistence::No, true, HELP_SERVER_ADDRESS},
        "",
        ServerField::ByAddress,
        ""};
    NetworkAddServerPortSuperC NetworkAddServerPort{
        owner,
        {"NetworkAddServerPort", 5838, Persistence::No, true, HELP_SERVER_PORT},
        {0, 65535, 1, DEFAULT_SERVER_PORT}};
    // The labels of the address and port fields, greyed with them.
    ServerTextTagC NetworkPortNumberText{
        owner,
        {"NetworkPortNumberText", 0, Persistence::No, true, HELP_SERVER_PORT},
        PORT_LABEL,
        ServerField::ByAddress,
        PORT_LABEL};
    // The share name, in the add dialog and in the share dialog.
    TextAnyTagC NetworkAddShareName{owner, {"NetworkAddShareName", 5829, Persistence::No}, ""};
    // Sent to the server when the connection opens.
    TextAnyTagC NetworkAddUserName{owner, {"NetworkAddUserName", 5830, Persistence::No}, ""};
    // Seconds, written to the shared scanner's zaderos.ini.
    LongRangeTagC NetworkAddTimeout{
        owner, {"NetworkAddTimeout", 5831, Persistence::No}, {0, 100000, 1, DEFAULT_SHARE_TIMEOUT_SECONDS}};
    // 1 keeps network devices from being opened or listed.
    NetworkDisableNetworkingSuperC NetworkDisableNetworking{
        owner, {"NetworkDisableNetworking", TagId::NetworkDisableNetworking, Persistence::No}};
    NetworkDisableNetworkingDialogSuperC NetworkDisableNetworkingDialog{
        owner, {"NetworkDisableNetworkingDialog", 0, Persistence::No}, OFF, 0};
    ServerTextTagC NetworkIPText{owner,
                                 {"NetworkIPText", 0, Persistence::No, true, HELP_SERVER_ADDRESS},
                                 IP_LABEL,
                                 ServerField::ByAddress,
                                 IP_LABEL};
};
