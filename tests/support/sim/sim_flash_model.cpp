/*
 * Follows a firmware upload and works out which identity the ECU shows afterwards. beginUpload()
 * invalidates the application, blockWritten() gathers the image, and endAnswer() either commits it
 * or carries out a planned cut. The identity reaches the attached ECU's memory through
 * publishIdentity(); with no ECU attached, the model just keeps its own state.
 */
#include "sim_flash_model.h"

#include "sim_register_ecu.h"

#include <algorithm>
#include <utility>

namespace ryn::sim
{

void SimFlashModel::attach(SimRegisterEcu& ecu)
{
    m_ecu = &ecu;
    publishIdentity();
}

void SimFlashModel::setApplication(std::vector<std::uint8_t> image, const std::string& identity)
{
    // Worked out before the image is moved into the ECU below, after which its contents can no
    // longer be relied on.
    m_applicationIdentity =
        identity.empty()
            ? std::string(image.begin(),
                          image.begin() + std::ptrdiff_t(std::min(image.size(), kIdentityLength)))
            : identity;
    m_applicationValid = true;
    if (m_ecu)
        m_ecu->application() = std::move(image);
    publishIdentity();
}

std::string SimFlashModel::identity() const
{
    if (!m_applicationValid)
        return m_bootloaderIdentity;
    return m_coProBoot ? m_coProBootloaderIdentity : m_applicationIdentity;
}

void SimFlashModel::publishIdentity()
{
    if (!m_ecu)
        return;
    std::string text = identity();
    // Padded or cut to exactly 13 characters, so a shorter text overwrites all of the one before
    // it.
    text.resize(kIdentityLength, ' ');
    std::copy(text.begin(), text.end(), m_ecu->memory().begin() + m_codes.identityAddress);
}

void SimFlashModel::powerUp()
{
    // m_applicationValid is left alone, since flash outlives a power loss: an ECU cut off in
    // mid-upload comes back in its bootloader.
    m_dead = false;
    m_ispEnabled = false;
    m_coProBoot = false;
    m_uploadCode = 0;
    if (m_ecu)
        m_ecu->restart();
    publishIdentity();
}

void SimFlashModel::registerWritten(std::uint32_t address)
{
    if (!m_ecu)
        return;
    // Read back from memory, so the register has to be stored before this call.
    const std::uint8_t value = m_ecu->memory()[address];
    if (address == m_codes.ispAddress)
        m_ispEnabled = value == m_codes.ispCode;
    if (address == m_codes.coProResetAddress && value == m_codes.bootloaderEntryCode)
    {
        m_coProBoot = true;
        publishIdentity();
    }
}

bool SimFlashModel::beginUpload(std::uint16_t code)
{
    if (m_applicationValid && !m_ispEnabled)
        return false;
    m_uploadCode = code;
    m_blocksWritten.clear();
    m_incoming.clear();
    // Programming erases the running image: from here on only a completed image boots.
    m_applicationValid = false;
    return true;
}

bool SimFlashModel::blockWritten(const std::vector<std::uint8_t>& data)
{
    const auto index = std::uint32_t(m_blocksWritten.size());
    m_blocksWritten.push_back(index);
    m_incoming.insert(m_incoming.end(), data.begin(), data.end());
    // Blocks count from 0, so an `at` of 2 strikes on the third block. That block stays recorded,
    // but the caller gets false.
    if (m_cut && m_cut->cut == Cut::AfterBlock && m_cut->at == index)
    {
        m_cut.reset();
        m_dead = true;
    }
    return !m_dead;
}

std::uint8_t SimFlashModel::endAnswer()
{
    // The plan is used up here either way: an AfterBlock cut whose block was not reached is
    // dropped and the image commits.
    const std::optional<PlannedCut> cut = std::exchange(m_cut, std::nullopt);
    if (cut && cut->cut != Cut::AfterBlock)
    {
        m_dead = true;
        return cut->cut == Cut::AbortedEnd ? 'X' : 0;
    }
    commit();
    return 'Z';
}

void SimFlashModel::commit()
{
    if (m_uploadCode != kApplicationWrite)
        return;
    m_applicationValid = true;
    // The next upload to the running application needs the ISP code again.
    m_ispEnabled = false;
    m_applicationIdentity = m_flashedIdentity.value_or(
        std::string(m_incoming.begin(),
                    m_incoming.begin() + std::ptrdiff_t(std::min(m_incoming.size(), kIdentityLength))));
    if (m_ecu)
        m_ecu->application() = m_incoming;
    publishIdentity();
}

bool SimFlashModel::writeCoProcessor(const std::vector<std::uint8_t>& image)
{
    // The size limit applies while the co-processor's application runs; in its bootloader a larger
    // image is taken as well.
    if (m_dead || (!m_coProBoot && image.size() > m_codes.coProMaxWithoutReset))
        return false;
    m_coProImage = image;
    m_coProBoot = false;
    publishIdentity();
    return true;
}

} // namespace ryn::sim
