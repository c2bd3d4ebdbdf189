#pragma once
// The flash of a simulated register ECU. The running application takes a firmware image only
// once the ISP-enable code was written; its bootloader takes one at any time. The blocks written
// are recorded, and what the ECU runs afterwards follows from them: the new image once its end
// was answered, else the bootloader ("BOOT") until an image completes. The co-processor has its
// own image and a bootloader ("CPB") it restarts into when the bootloader-entry code is written.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ryn::sim
{

class SimRegisterEcu;

class SimFlashModel
{
public:
    // Upload codes of the images, and the reads of the co-processor's code.
    static constexpr std::uint16_t kApplicationWrite = 7;
    static constexpr std::uint16_t kCoProcessorWrite = 25;
    static constexpr std::uint16_t kCoProApplicationRead = 28;
    static constexpr std::uint16_t kCoProBootloaderRead = 29;
    // Name and version as the ECU reports them: 8 and 5 characters.
    static constexpr std::size_t kIdentityLength = 13;

    enum class Cut
    {
        // The link dies once block `at` was written and answered.
        AfterBlock,
        // The last block is written but its end answer is lost; the image is not committed.
        BeforeEndAnswer,
        // The ECU ends the transfer as aborted ('X') and the link dies.
        AbortedEnd,
    };

    struct Codes
    {
        std::uint32_t ispAddress = 0;
        std::uint8_t ispCode = 1;
        std::uint32_t coProResetAddress = 0xFFFFFFFF;
        std::uint8_t bootloaderEntryCode = 1;
        std::uint32_t identityAddress = 0x1F00;
        // The largest co-processor image taken while its application runs.
        std::uint32_t coProMaxWithoutReset = 0x62000;
    };

    explicit SimFlashModel(const Codes& codes) : m_codes(codes) {}

    // The ECU's memory, its application image and its identity from then on.
    void attach(SimRegisterEcu& ecu);
    // The image the ECU runs; its identity is the first 13 bytes unless given.
    void setApplication(std::vector<std::uint8_t> image, const std::string& identity = {});
    void setBootloaderIdentity(const std::string& identity) { m_bootloaderIdentity = identity; }
    void setCoProBootloaderIdentity(const std::string& identity) { m_coProBootloaderIdentity = identity; }
    // The ECU reports this identity after any completed flash, whatever the image holds.
    void setFlashedIdentity(const std::string& identity) { m_flashedIdentity = identity; }
    void cutLink(Cut cut, std::uint32_t at = 0) { m_cut = PlannedCut{cut, at}; }
    // Power comes back: the link is alive and the ECU boots what its flash holds.
    void powerUp();

    // Hooks of the register ECU.
    void registerWritten(std::uint32_t address);
    // False: the image is refused (no ISP enable while the application runs).
    bool beginUpload(std::uint16_t code);
    // False: the link died; nothing is answered.
    bool blockWritten(const std::vector<std::uint8_t>& data);
    // The end answer of the last block: 'Z', 'X', or nothing (0) once the link died.
    std::uint8_t endAnswer();
    bool linkDead() const { return m_dead; }

    // A co-processor image that arrives whole, as through a port's file service; false when it is
    // refused (too large for the running co-processor).
    bool writeCoProcessor(const std::vector<std::uint8_t>& image);
    const std::vector<std::uint8_t>& coProcessorImage() const { return m_coProImage; }
    std::vector<std::uint8_t>& coProBootloaderImage() { return m_coProBootloader; }

    bool inBootloader() const { return !m_applicationValid; }
    bool coProInBootloader() const { return m_coProBoot; }
    bool ispEnabled() const { return m_ispEnabled; }
    // Indexes of the blocks written since the last upload began.
    const std::vector<std::uint32_t>& blocksWritten() const { return m_blocksWritten; }
    // The 13 characters the ECU reports now.
    std::string identity() const;

private:
    struct PlannedCut
    {
        Cut cut;
        std::uint32_t at;
    };

    void commit();
    void publishIdentity();

    Codes m_codes;
    SimRegisterEcu* m_ecu = nullptr;
    std::string m_applicationIdentity;
    std::string m_bootloaderIdentity = "BOOT    1.00A";
    std::string m_coProBootloaderIdentity = "CPB     1.00A";
    std::optional<std::string> m_flashedIdentity;
    std::optional<PlannedCut> m_cut;
    bool m_dead = false;
    bool m_applicationValid = true;
    bool m_ispEnabled = false;
    bool m_coProBoot = false;
    std::uint16_t m_uploadCode = 0;
    std::vector<std::uint32_t> m_blocksWritten;
    std::vector<std::uint8_t> m_incoming;
    std::vector<std::uint8_t> m_coProImage, m_coProBootloader;
};

} // namespace ryn::sim
